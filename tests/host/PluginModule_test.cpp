// Loading the plug-in module: absolute paths, the one export.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <string>
#include "host/HostObject.h"
#include "host/PluginModule.h"

namespace {
const std::string kPlugin = ORBIT_BIN_DIR "/OrbitController.so";
}

TEST(PluginModule, ExportsOnlyCreatePlugInstance) {
  // RTLD_NOW resolves every function at once, so a missing one fails here and not at a later call.
  // RTLD_LOCAL keeps the module's names from serving libraries loaded afterwards.
  void* h = dlopen(kPlugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  EXPECT_NE(dlsym(h, "CreatePlugInstance"), nullptr);
  // The last name is a mangled C++ function, which would be found if the module exported its
  // internal functions.
  for (const char* name : {"VantelPlugInfo", "PlugHelper", "TransportMessage", "_Z16GetModuleFolderv"})
    EXPECT_EQ(dlsym(h, name), nullptr) << name;
  dlclose(h);
}

TEST(PluginModule, LoadsCreatesAndUnloads) {
  TPluginModule m;
  std::string error;
  ASSERT_TRUE(m.Load(kPlugin, error)) << error;
  EXPECT_EQ(m.Path(), kPlugin);
  THostObject host;
  TVantelPlug* p = m.Create(&host, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Tag, 3);
  ASSERT_NE(p->PlugInfo, nullptr);
  EXPECT_STREQ(p->PlugInfo->ShortName, "Orbit Controller");
  std::vector<std::string> calls = host.Calls();
  ASSERT_GE(calls.size(), 4u);
  // Creating the instance already calls the host, and this request has to come first.
  EXPECT_EQ(calls[0], "request 13 0 0");
  EXPECT_EQ(host.LastTag(), 3);
  // The instance goes before the module, because its code lives there.
  p->DestroyInstance();
  m.Unload();
  EXPECT_FALSE(m.Loaded());
}

TEST(PluginModule, MissingFileOrEntry) {
  TPluginModule m;
  std::string error;
  EXPECT_FALSE(m.Load("/nonexistent/OrbitController.so", error));
  // Searching backwards from position 0 tests for a prefix; the loader's own reason may follow.
  EXPECT_EQ(error.rfind("cannot load /nonexistent/OrbitController.so", 0), 0u) << error;
  // A library without the entry.
  EXPECT_FALSE(m.Load(ORBIT_BIN_DIR "/vecmath_v2.so", error));
  EXPECT_NE(error.find("does not export CreatePlugInstance"), std::string::npos) << error;
  EXPECT_FALSE(m.Loaded());
}

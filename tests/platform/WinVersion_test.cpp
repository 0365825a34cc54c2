// The system version and the version records of the project's libraries.
#include "win/WinVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Folder of the sample libraries, found relative to the bin folder fixed at build time.
const std::string kLibs = ORBIT_BIN_DIR "/../testlibs/";
}

TEST(WinVersion, SystemVersionIsNT10) {
  OSVERSIONINFO v{};
  // The size field is still 0 here, which must fail before anything is filled in.
  EXPECT_FALSE(GetVersionEx(&v));  // the record's size must be given
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_EQ(v.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(v.dwMajorVersion, 10u);
  EXPECT_EQ(v.dwMinorVersion, 0u);
}

TEST(WinVersion, ParseVersion) {
  struct Case {
    const char* text;
    bool ok;
    DWORD major, minor;
  } cases[] = {{"5.1", true, 5, 1}, {"6", true, 6, 0},     {"10.0", true, 10, 0}, {"6.2", true, 6, 2},
               {"", false, 0, 0},   {"x", false, 0, 0},    {"5.", false, 0, 0},   {".1", false, 0, 0},
               {"5.1.2", false, 0, 0}, {"1234", false, 0, 0}, {"-5", false, 0, 0}, {"5 .1", false, 0, 0}};
  for (const auto& c : cases) {
    // The 99s make sure that a successful parse wrote both parts, including the 0 implied when the
    // text is just "6". After a refusal the contents are not checked.
    orbit::win::TReportedVersion v{99, 99};
    EXPECT_EQ(orbit::win::ParseVersion(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v.Major, c.major) << c.text;
      EXPECT_EQ(v.Minor, c.minor) << c.text;
    }
  }
}

TEST(WinVersion, FileVersionRecords) {
  const std::string lib = kLibs + "rex_200/REX Shared Library.so";
  // Starts non-zero so that the check below shows the call reset it.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSize(lib.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<char> block(size);
  // A block one byte too small is refused rather than filled part-way.
  EXPECT_FALSE(GetFileVersionInfo(lib.c_str(), 0, size - 1, block.data()));
  ASSERT_TRUE(GetFileVersionInfo(lib.c_str(), 0, size, block.data()));
  void* p = nullptr;
  UINT len = 0;
  EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo", &p, &len));
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &p, &len));
  ASSERT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  const VS_FIXEDFILEINFO* f = static_cast<const VS_FIXEDFILEINFO*>(p);
  EXPECT_EQ(f->dwSignature, VS_FFI_SIGNATURE);
  // The high word is the major and the low word the minor number, so 2 << 16 reads as 2.0.
  EXPECT_EQ(f->dwFileVersionMS, 2u << 16);
  EXPECT_EQ(f->dwFileVersionLS, 0u);

  // Without a record, and not a library at all.
  EXPECT_EQ(GetFileVersionInfoSize((kLibs + "rex_noversion/REX Shared Library.so").c_str(), &handle), 0u);
  // A library without a record and a missing file both give size 0; only the error code tells them
  // apart.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
  // This source file exists but is not a library.
  EXPECT_EQ(GetFileVersionInfoSize(__FILE__, &handle), 0u);
  EXPECT_EQ(GetFileVersionInfoSize("/nonexistent/x.so", &handle), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

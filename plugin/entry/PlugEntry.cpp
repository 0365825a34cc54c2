// The plug-in library's one export.
#include "plugin/GenericTransport.h"
#include "plugin/VP_PlugBase.h"
#include "plugin/VP_PlugClass.h"
#include "plugin/TestPlug.h"

// Units that nothing else references are kept in the module, so that their
// start-up runs when the host loads it.
[[gnu::used]] static UINT* const gKeepGenericTransport = &TransportMessage;

// An instance is the three-axis controller. No exception crosses into the
// host: a construction that fails answers nil.
extern "C" __attribute__((visibility("default"))) TVantelPlug* STDCALL CreatePlugInstance(TVantelHost* Host,
                                                                                         int32_t Tag) {
  try {
    return new TTestPlug(Tag, Host);
  } catch (...) {
    return nullptr;
  }
}

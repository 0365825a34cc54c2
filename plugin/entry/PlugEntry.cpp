// The plug-in library's one export.
#include "plugin/GenericTransport.h"
#include "plugin/VP_PlugBase.h"
#include "plugin/VP_PlugClass.h"

// Units that nothing else references are kept in the module, so that their
// start-up runs when the host loads it.
[[gnu::used]] static UINT* const gKeepGenericTransport = &TransportMessage;

// Until the controller object is built, an instance is the base object,
// whose controller operations do nothing.
extern "C" __attribute__((visibility("default"))) TVantelPlug* STDCALL CreatePlugInstance(TVantelHost* Host,
                                                                                         int32_t Tag) {
  TVantelPlugBase* plug = new TVantelPlugBase(Tag, Host);
  plug->PlugInfo = &VantelPlugInfo;
  return plug;
}

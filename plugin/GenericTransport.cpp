/*
 * A static object's constructor registers two window messages by name and stores their ids in
 * globals, which hold 0 until then.
 */
#include "plugin/GenericTransport.h"
#include "win/Windows.h"

UINT TransportMessage = 0;
UINT AutomationMessage = 0;

namespace {
struct TGenericTransportUnit {
  TGenericTransportUnit() {
    TransportMessage = RegisterWindowMessage("Tarnwell transport");
    AutomationMessage = RegisterWindowMessage("Tarnwell automation");
  }
} gGenericTransportUnit;
}  // namespace

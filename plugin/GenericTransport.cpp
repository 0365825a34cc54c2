#include "plugin/GenericTransport.h"

UINT TransportMessage = 0;
UINT AutomationMessage = 0;

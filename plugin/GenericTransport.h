// The host's transport and automation window messages, registered by name at
// start-up. This plug-in neither sends nor handles them.
#pragma once
#include "win/WinTypes.h"

extern UINT TransportMessage;   // "Tarnwell transport"
extern UINT AutomationMessage;  // "Tarnwell automation"

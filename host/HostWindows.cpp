#include "host/HostWindows.h"

// The platform layer's windows are not there yet: the host has none.
THostWindows::THostWindows() {}
THostWindows::~THostWindows() {}
void THostWindows::Pump() {}

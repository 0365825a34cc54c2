// The X11 display backend: one X window per shown top-level window of the
// layer. One thread reads the connection; each event becomes a task on the
// thread that owns its window, where it enters the layer like injected input.
#pragma once
#include <string>

#include "display/Display.h"

namespace orbit::display::x11 {
// Connects to the server DISPLAY names and starts the backend; nil (with
// the reason in Error) when no server answers.
Backend* Connect(std::string* Error);
}  // namespace orbit::display::x11

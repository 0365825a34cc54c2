// The editor's shared resource module: one instance for all frames, made
// by the first frame and freed at the editor unit's end.
#pragma once
#include "vcl/Components.h"

class TMEResModule : public TComponent {
 public:
  explicit TMEResModule(TComponent* AOwner) : TComponent(AOwner) {}
};

// The shared instance, made on first use.
TMEResModule* GetMEResModule();
// The shared instance or nil when none was made.
TMEResModule* MEResModule();
void FreeMEResModule();

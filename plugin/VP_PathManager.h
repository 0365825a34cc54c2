// Keeps the host's path-manager pointer (answer to host request 71).
#pragma once

class TPathManagerWrapper {
 public:
  explicit TPathManagerWrapper(void* APointer) : Pointer(APointer) {}
  void* Pointer;
};

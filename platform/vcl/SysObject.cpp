#include "vcl/SysObject.h"

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  throw Exception("Cannot assign a nil to a persistent object");
}

void TPersistent::AssignTo(TPersistent* /*Dest*/) {
  throw Exception("Cannot assign this persistent object");
}

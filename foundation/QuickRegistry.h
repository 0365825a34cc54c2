// The registry-backed ini file the program's units open for shared
// settings: the platform's TRegIniFile under the program's own name.
#pragma once
#include "vcl/Registry.h"

class TQuickRegIniFile : public TRegIniFile {
 public:
  using TRegIniFile::TRegIniFile;
};

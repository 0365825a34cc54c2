// Version texts such as 1.2.3.4.
#pragma once
#include "vcl/SysTypes.h"

struct TVersionRec {
  Word Major = 0;
  Word Minor = 0;
  Word Release = 0;
  Word Build = 0;
};

// Splits the text at its dots into at most four numbers; anything that is
// not a number, and every missing part, is 0.
TVersionRec ParseVersion(const String& Text);
// "major.minor", plus ".release" when release or build is non-zero, plus
// ".build" when build is non-zero.
String VersionToText(const String& Text);

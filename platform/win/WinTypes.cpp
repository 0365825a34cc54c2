// Anchor of the platform library; the API itself lives in the other units.
#include "win/WinTypes.h"

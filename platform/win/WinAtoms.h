// The process's local atom table: case-insensitive names with a reference
// count, numbered from 0xC000.
#pragma once
#include "win/WinTypes.h"

extern "C" {
ATOM AddAtom(LPCSTR Name);
ATOM FindAtom(LPCSTR Name);
// Drops one reference; 0 once done (the atom is gone at its last one), else
// the atom.
ATOM DeleteAtom(ATOM Atom);
}

// The vector rasteriser's factory, found in the vector-math library.
#pragma once
#include "ext/vecmath_v2/vecmath_agg.h"
#include "vcl/SysTypes.h"

// Nil when the library or its "AggCreateInstance" entry is missing (tests
// may set their own).
extern TAggCreateInstance VectorFactory;

// Clears the factory and looks it up again in the vector-math library;
// true when it was found.
bool LoadVectorFactory();

// The object every surface uses when no factory exists: it draws nothing,
// hit-tests nothing and gives one scratch table that nothing reads.
IVectorContext* InertVectorContext();

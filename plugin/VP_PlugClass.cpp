#include "plugin/VP_PlugClass.h"

const TVantelPlugInfo VantelPlugInfo = {
    1,                          // interface version
    "Vantel Orbit Controller",  // long name
    "Orbit Controller",         // short name
    0x00400060,                 // flags (bits 5, 6 and 22)
    11,                         // parameters
    0,                          // host-defined count
    3,                          // output controllers
    {},
};

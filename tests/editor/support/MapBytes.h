// Envelope streams of mapping curves written by hand from the stream layout.
#pragma once
#include <cstdint>
#include <vector>

#include "../../audio/support/TestStreams.h"

// The identity map: (0, 0) and (1, 1), the second a straight line.
inline const std::vector<uint8_t> IdentityBytes = TByteBuilder()
                                                      .I32(3).I32(3).I32(2)
                                                      .F64(0).F64(0).F32(0).Bytes({0, 0, 0, 0})
                                                      .F64(1).F64(1).F32(0).Bytes({0, 0, 0, 2})
                                                      .I32(0).I32(-1).I32(-1).I32(-1).I32(-1)
                                                      .B;

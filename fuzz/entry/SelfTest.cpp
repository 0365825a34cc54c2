// A target that checks the fuzz stage itself: an input starting with
// "crash" aborts, one starting with "sleep" runs past every timeout.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size >= 5 && std::memcmp(Data, "crash", 5) == 0) {
    std::fprintf(stderr, "==fuzz check failed: the self-test's crash input\n");
    std::abort();
  }
  if (Size >= 5 && std::memcmp(Data, "sleep", 5) == 0) std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
}

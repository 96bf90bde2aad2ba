// libFuzzer target: the Wildcat! reader (CALLINFO.BBS).
#include "door/wildcat.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return tarm::fuzz::lineTarget(data, size, tarm::parseWildcat);
}

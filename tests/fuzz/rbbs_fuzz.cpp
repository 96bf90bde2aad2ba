// libFuzzer target: the RBBS-PC and QuickBBS reader (DORINFO1.DEF).
#include "door/rbbs.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return tarm::fuzz::lineTarget(data, size, tarm::parseRbbs);
}

// libFuzzer target: the DOOR32.SYS reader.
#include "door/door32.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return tarm::fuzz::lineTarget(data, size, tarm::parseDoor32);
}

// libFuzzer target: the Phoenix reader.
#include "door/phoenix.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return tarm::fuzz::lineTarget(data, size, tarm::parsePhoenix);
}

// libFuzzer target: the PCBoard reader (PCBOARD.SYS, bytes).
#include "door/pcboard.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tarm::fuzz::guarded([&] { tarm::fuzz::checkFields(tarm::parsePcboard(tarm::fuzz::bytesOf(data, size), "PCBOARD.SYS")); });
    return 0;
}

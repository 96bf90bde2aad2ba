// libFuzzer target: the GT Power reader; line 2 stands for the command line.
#include "door/gt_power.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return tarm::fuzz::lineTarget(data, size, [](const std::vector<std::string>& lines) {
        return tarm::parseGtPower(tarm::lineAt(lines, 1), tarm::lineAt(lines, 2));
    });
}

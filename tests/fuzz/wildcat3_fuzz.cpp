// libFuzzer target: the Wildcat! 3 reader (USERINFO.DAT); lines 12 and on stand for the environment strings.
#include "door/wildcat.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return tarm::fuzz::lineTarget(data, size, [](const std::vector<std::string>& lines) {
        const std::vector<std::string> environment(lines.begin() + static_cast<long>(std::min<std::size_t>(11, lines.size())), lines.end());
        return tarm::parseWildcat3(lines, environment);
    });
}

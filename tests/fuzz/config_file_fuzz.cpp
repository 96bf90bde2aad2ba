// libFuzzer target: the configuration file reader.
#include "door/config_file.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tarm::fuzz::guarded([&] {
        const tarm::ConfigSettings c = tarm::parseConfig(tarm::fuzz::checkedLines(tarm::fuzz::bytesOf(data, size)));
        // N/A on line 4 stops the step before every setting after the paths.
        if (c.dropPathIsNA) tarm::fuzz::require(!c.extraMonoBulletin && !c.flowControl && !c.logFlag && !c.ansiLocal && !c.bellOff);
        if (c.logFlag) tarm::fuzz::require(c.logDevice.find("LPT") != std::string::npos);
        if (c.lockedBaud != 0) tarm::fuzz::require(c.flowControl != 0);
    });
    return 0;
}

/*
 * Runs comDevicePath over a table of port names: an accepted name becomes an upper-case device
 * path without its colon, and the others give nullopt.
 */
#include <gtest/gtest.h>

#include "platform/windows/serial_line.h"

namespace tarm::windows {
namespace {

struct PortCase {
    const char* name;
    const char* given;
    std::optional<std::string> path;
};

// The literals double each backslash, so the first path is \\.\COM1. Windows needs that prefix to
// open ports above COM9.
const PortCase portCases[] = {
    {"DoorsPortName", "COM1:", "\\\\.\\COM1"},
    {"TwoDigits", "COM12", "\\\\.\\COM12"},
    {"LowerCase", "com3", "\\\\.\\COM3"},
    {"DeviceSpaceKept", "\\\\.\\COM7", "\\\\.\\COM7"},
    {"NoNumber", "COM", std::nullopt},
    {"PortZero", "COM0", std::nullopt},
    {"NotAPort", "LPT1", std::nullopt},
    {"AFileName", "COM1.TXT", std::nullopt},
    {"Empty", "", std::nullopt},
};

class ComPortName : public testing::TestWithParam<PortCase> {};

TEST_P(ComPortName, BecomesItsDevicePath) { EXPECT_EQ(comDevicePath(GetParam().given), GetParam().path); }

INSTANTIATE_TEST_SUITE_P(Table, ComPortName, testing::ValuesIn(portCases),
                         [](const testing::TestParamInfo<PortCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tarm::windows

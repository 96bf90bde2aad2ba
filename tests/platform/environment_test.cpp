#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/fake_platform.h"

namespace tarm::test {
namespace {

struct LookupCase {
    const char* name;
    bool ignoreCase;
    std::optional<std::string> found;
};

// Names as each system compares them: Linux keeps two spellings apart, Windows does not.
TEST(EnvironmentValue, ComparesNamesAsThePlatformDoes) {
    const LookupCase cases[] = {
        {"TARMADE_COM1", false, "telnet"},
        {"tarmade_com1", false, std::nullopt},
        {"Tarmade_Com1", true, "telnet"},
        {"TARMADE_COM", true, std::nullopt},   // a prefix is no name
        {"TARMADE_COM12", true, std::nullopt},
        {"TARMADE_SHELL", true, ""},
    };
    for (const LookupCase& c : cases) {
        FakePlatform p;
        p.env = {"PATH=/usr/bin", "TARMADE_COM1=telnet", "TARMADE_SHELL="};
        p.envIgnoresCase = c.ignoreCase;
        EXPECT_EQ(p.environmentValue(c.name), c.found) << c.name << (c.ignoreCase ? " ignoring case" : "");
    }
}

}  // namespace
}  // namespace tarm::test

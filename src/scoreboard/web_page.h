#pragma once
#include <string>
#include <string_view>

namespace tarm {

inline constexpr std::string_view webPageName = "SCORBORD.HTM";

// The colour bulletin as a terminal shows it, for a BBS's web site: one self-contained
// HTML page, its characters in UTF-8 and its colours as styles.
std::string webPage(std::string_view colourScreen, std::string_view title = "Tarmacade's Top Ten Drivers");

}  // namespace tarm

// The names the program sets at every start: its data files and version.
#pragma once

#include <string_view>

namespace qnbw {

inline constexpr std::string_view alphaFileName = "ALPHA.QBW";
inline constexpr std::string_view extenFileName = "EXTEN.QBW";
// The manual entry's work file, carrying its names to the extension pass.
inline constexpr std::string_view workFileName = "temp.qbw";
inline constexpr std::string_view versionText = "2.5";
inline constexpr std::string_view versionTag = "25";  // names the manual in the fatal-error text
inline constexpr std::string_view productTag = "Quennelbrightwhistler";

}  // namespace qnbw

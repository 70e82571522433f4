// The fixed names: the data files, the product's tag and the version, which
// is the project's.
#pragma once

#include <string_view>

namespace qnbw {

inline constexpr std::string_view alphaFileName = "ALPHA.QBW";
inline constexpr std::string_view extenFileName = "EXTEN.QBW";

// Which of the two data files a pass keeps.
enum class DataFileKind { Alpha, Exten };
constexpr std::string_view dataFileName(DataFileKind kind) {
  return kind == DataFileKind::Alpha ? alphaFileName : extenFileName;
}
// The manual entry's work file, carrying its names to the extension pass.
inline constexpr std::string_view workFileName = "temp.qbw";
inline constexpr std::string_view versionText = QNBW_VERSION;
inline constexpr std::string_view versionTag = QNBW_VERSION_TAG;  // names the manual in the fatal-error text
inline constexpr std::string_view productTag = "Quennelbrightwhistler";

}  // namespace qnbw

// The one rule by which numbers become text and text becomes numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qnbw {

// Sign character and digits: " 5", "-.25", " 1.234568E+07", " 1D+17".
std::string numberText(float value);
std::string numberText(double value);
std::string numberText(std::int16_t value);

// numberText without the blank that stands for a plus sign: "5", "-3",
// as the screens and the commands show a count or a setting.
std::string unsignedNumberText(float value);

// numberText followed by exactly one blank: " 5 ", "-3 ".
std::string printedNumber(float value);
std::string printedNumber(double value);
std::string printedNumber(std::int16_t value);

// Reads the number at the start of the text ("12abc" gives 12, "&H1F" 31,
// "" 0). When consumed is given it receives how many characters formed the
// number, skipped blanks included. Raises Overflow beyond a double's range.
double textToNumber(std::string_view text, std::size_t* consumed = nullptr);

// Rounds toward minus infinity.
double wholePart(double value);
// Nearest 16-bit integer, halves to the even neighbour; Overflow outside.
std::int16_t roundToInteger(double value);

}  // namespace qnbw

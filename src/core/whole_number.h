#pragma once

#include <optional>
#include <string_view>

// Reading a whole number from text, in the three ways the program needs.
namespace fw {

// Reads a whole decimal integer that fits 32 bits, as a number field of a
// form does: blanks around it and a sign allowed; nothing otherwise.
std::optional<int> ParseFieldInt(std::string_view strText);
// Reads text that is exactly a decimal integer fitting 32 bits, with an
// optional '-' and nothing else (no blanks, no '+'), as a command-line value
// must be; nothing otherwise.
std::optional<int> ParseExactInt(std::string_view strText);
// Reads a leading decimal integer as C's atoi does: leading blanks, a sign,
// digits up to the first other character; no digits read as 0. Saturates.
int LeadingInt(std::string_view strText);
// Reads text that is exactly a decimal integer with an optional '-', of any
// length, held between nLow and nHigh: a number beyond a bound gives that
// bound. Nothing for any other text.
std::optional<int> ParseClampedInt(std::string_view strText, int nLow, int nHigh);

}  // namespace fw

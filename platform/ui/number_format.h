// Decimal integers into a caller's buffer, for texts that change every frame without allocating.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tf {

inline constexpr std::size_t kMaxDecimalLength = 11;  // "-2147483648"

// Writes `value` in decimal (no terminator) and returns the number of characters written.
std::size_t FormatDecimal(int value, char* out);

// out = prefix + decimal value + suffix, reusing out's storage (no allocation once it has held a
// text this long; a bare number always fits a string's inline storage).
void AssignNumber(std::string& out, int value, std::string_view prefix = {}, std::string_view suffix = {});

}  // namespace tf

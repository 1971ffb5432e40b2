// Decimal integers into a caller's buffer, for texts that change every frame without allocating.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tf {

inline constexpr std::size_t kMaxDecimalLength = 11;  // "-2147483648"

// Writes `value` in decimal (no terminator) and returns the number of characters written.
std::size_t FormatDecimal(int value, char* out);

// The short form of the genre for small boxes: up to 99999 in full, then 100K, 1.2M, 12.3M, 2.1B.
// Never rounds up (999999 reads 999K): a box never shows more than there is.
inline constexpr std::size_t kMaxCompactLength = 6;  // "-12.3M"
std::size_t FormatCompact(int value, char* out);

// The number a text in either form shows, read back the way a player reads it ("12.3K" is 12300);
// -1 when it shows no digits. Text around the number ("Level ") is skipped.
long long ParseShownNumber(std::string_view text);

// out = prefix + decimal value + suffix, reusing out's storage (no allocation once it has held a
// text this long; a bare number always fits a string's inline storage).
void AssignNumber(std::string& out, int value, std::string_view prefix = {}, std::string_view suffix = {});
// The same with the short form.
void AssignCompactNumber(std::string& out, int value, std::string_view prefix = {}, std::string_view suffix = {});

}  // namespace tf

// Integers to decimal digits and to the short form of small boxes.
#include "platform/ui/number_format.h"

#include <algorithm>

namespace tf {

std::size_t FormatDecimal(int value, char* out) {
  // Work in unsigned so the most negative value has a magnitude.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  char digits[kMaxDecimalLength];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  std::size_t len = 0;
  if (value < 0) out[len++] = '-';
  while (n) out[len++] = digits[--n];
  return len;
}

std::size_t FormatCompact(int value, char* out) {
  const long long v = value;
  const long long magnitude = v < 0 ? -v : v;
  // Digits go through a buffer of the full length: what lands in `out` is at most the short length.
  char digits[kMaxDecimalLength];
  if (magnitude < 100000) {
    const std::size_t n = FormatDecimal(value, digits);
    std::copy(digits, digits + n, out);
    return n;
  }
  static constexpr struct {
    long long unit;
    char mark;
  } kUnits[] = {{1000000000, 'B'}, {1000000, 'M'}, {1000, 'K'}};
  std::size_t len = 0;
  if (v < 0) out[len++] = '-';
  for (const auto& u : kUnits) {
    if (magnitude < u.unit) continue;
    const long long whole = magnitude / u.unit;
    const std::size_t n = FormatDecimal(static_cast<int>(whole), digits);
    std::copy(digits, digits + n, out + len);
    len += n;
    // One decimal while the whole part has at most two digits, cut rather than rounded.
    const int tenth = static_cast<int>(magnitude / (u.unit / 10) % 10);
    if (whole < 100 && tenth != 0) {
      out[len++] = '.';
      out[len++] = static_cast<char>('0' + tenth);
    }
    out[len++] = u.mark;
    break;
  }
  return len;
}

long long ParseShownNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
  if (i == text.size()) return -1;
  long long whole = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (whole < 100000000000LL) whole = whole * 10 + (text[i] - '0');
  long long tenth = 0;
  if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') {
    tenth = text[i + 1] - '0';
    i += 2;
  }
  long long unit = 1;
  if (i < text.size()) unit = text[i] == 'K' ? 1000 : text[i] == 'M' ? 1000000 : text[i] == 'B' ? 1000000000 : 1;
  return whole * unit + tenth * unit / 10;
}

namespace {
void Join(std::string& out, std::string_view prefix, const char* digits, std::size_t n, std::string_view suffix) {
  out.assign(prefix.data(), prefix.size());
  out.append(digits, n);
  out.append(suffix.data(), suffix.size());
}
}  // namespace

void AssignCompactNumber(std::string& out, int value, std::string_view prefix, std::string_view suffix) {
  char digits[kMaxCompactLength];
  Join(out, prefix, digits, FormatCompact(value, digits), suffix);
}

void AssignNumber(std::string& out, int value, std::string_view prefix, std::string_view suffix) {
  char digits[kMaxDecimalLength];
  Join(out, prefix, digits, FormatDecimal(value, digits), suffix);
}

}  // namespace tf

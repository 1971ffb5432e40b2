// Integer to decimal digits.
#include "platform/ui/number_format.h"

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

void AssignNumber(std::string& out, int value, std::string_view prefix, std::string_view suffix) {
  char digits[kMaxDecimalLength];
  const std::size_t n = FormatDecimal(value, digits);
  out.assign(prefix.data(), prefix.size());
  out.append(digits, n);
  out.append(suffix.data(), suffix.size());
}

}  // namespace tf

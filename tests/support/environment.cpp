/*
 * The whole text must be a non-negative decimal: "12" gives 12, while "12x" or "-3" give the
 * fallback.
 */
#include "environment.h"

#include <cstdlib>

namespace zemp::testing {

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value >= 0 ? value : fallback;
}

}  // namespace zemp::testing

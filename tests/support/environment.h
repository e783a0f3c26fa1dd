#pragma once
// Numbers the tests take from the environment (how many trials or inputs, which seed).

namespace zemp::testing {

// The variable's value as a decimal number of 0 or more; fallback when it is not set, empty, or
// not such a number.
long EnvNumber(const char* name, long fallback);

}  // namespace zemp::testing

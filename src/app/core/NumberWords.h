#pragma once
// Numbers as scripts and records write them: a word is the number whole or it is none, so
// "12x", "" and "1e999" are refused rather than read as 12, 0 or infinity.

#include <string>

namespace tg {

/// A whole number in base 10 that fits a long.
bool parseLong(const std::string& word, long& out);
/// A finite number, read as a float (a record's floats read back to the very value written).
bool parseFloat(const std::string& word, float& out);
/// A finite number.
bool parseDouble(const std::string& word, double& out);

} // namespace tg

#pragma once
// Numbers the menus read out of scene data (price labels, weapon entry names), kept strict:
// a label that is not a plain number is refused, never guessed at.

#include <optional>
#include <string_view>

namespace tg {

/// A plain non-negative decimal integer ("1000"), blanks around it allowed; nothing else.
std::optional<int> parseDecimal(std::string_view text);

} // namespace tg

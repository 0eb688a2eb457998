#pragma once
// Text is typed out letter by letter; a letter of UTF-8 text may take several bytes.

#include <string>
#include <vector>

namespace tg {

/// The letters of UTF-8 `text`, each as its own byte sequence, so typing never shows half
/// a letter.
std::vector<std::string> splitCharacters(const std::string& text);

} // namespace tg

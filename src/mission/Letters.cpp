#include "mission/Letters.h"

namespace tg {

std::vector<std::string> splitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        // A cut-off or stray byte stays a character of its own rather than swallowing the next.
        std::size_t end = i + 1;
        while (end < text.size() && end < i + len && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

} // namespace tg

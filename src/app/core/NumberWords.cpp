#include "app/core/NumberWords.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tg {

bool parseLong(const std::string& word, long& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Underflow is no fault: a tiny value reads as the nearest float, as it was written.
bool parseFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

bool parseDouble(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

} // namespace tg

/*
 * Strict parsing of numbers from scene text, and a coin sum that stops at the limits of int
 * instead of overflowing.
 */
#include "menus/MenuText.h"

#include <charconv>
#include <limits>

namespace tg {

std::optional<int> parseDecimal(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars would accept a leading minus, so "-5" is refused here.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops before the end and 3000000000 is out of range; both are refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int addCoins(int a, int b) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Tested by subtraction, because a + b itself could overflow.
    if (b > 0 && a > kMax - b) return kMax;
    if (b < 0 && a < kMin - b) return kMin;
    return a + b;
}

} // namespace tg

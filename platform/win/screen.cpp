/*
 * Keeps one DPI value for the whole process in an atomic; setting zero or less puts 96 back.
 */
#include "win/screen.h"

#include <atomic>

namespace win {

namespace {
constexpr int kStandardDpi = 96;
std::atomic<int> g_logPixelsY{kStandardDpi};
}  // namespace

int GetScreenLogPixelsY() { return g_logPixelsY.load(std::memory_order_relaxed); }

void SetScreenLogPixelsY(int dpi) {
    g_logPixelsY.store(dpi > 0 ? dpi : kStandardDpi, std::memory_order_relaxed);
}

}  // namespace win

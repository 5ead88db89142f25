/*
 * Trims, searches and re-encodes text, and turns numbers into short display strings. The functions
 * share no state and can be called in any order; the trimming pair edits its argument in place,
 * while the others return a new value.
 */
#include "common/texthelpers.h"

#include <cstdio>
#include <cstring>

#include "win/text.h"

namespace {

constexpr size_t kUtf8Bytes = 999;
constexpr std::int64_t kMiB = 1048576;
constexpr std::int64_t kKiB = 1024;

}  // namespace

void TrimLeftBlanks(CDuiString& text) {
    int i = 0;
    while (i < text.GetLength() && text[i] == L' ') ++i;
    if (i > 0) text = text.Mid(i);
}

void TrimRightBlanks(CDuiString& text) {
    int n = text.GetLength();
    while (n > 0 && text[n - 1] == L' ') --n;
    if (n < text.GetLength()) text = text.Left(n);
}

int FindLastSubstring(const char* text, const char* pattern) {
    if (!text || !pattern || !*pattern) return -1;
    int last = -1;
    size_t length = std::strlen(pattern);
    // Resuming after the whole match skips overlapping ones: "aa" in "aaa" gives 0, not 1.
    for (const char* at = std::strstr(text, pattern); at; at = std::strstr(at + length, pattern))
        last = static_cast<int>(at - text);
    return last;
}

CDuiString NormalizeUtf8(const CDuiString& text) {
    std::string narrow = win::ToUtf8(text.str());
    if (narrow.size() > kUtf8Bytes) {
        size_t cut = kUtf8Bytes;
        // Never leave half a character behind.
        while (cut > 0 && (static_cast<unsigned char>(narrow[cut]) & 0xC0) == 0x80) --cut;
        narrow.resize(cut);
    }
    return CDuiString(win::FromUtf8(narrow));
}

CDuiString FormatByteSize(std::int64_t bytes) {
    char buf[64];
    if (bytes >= kMiB) {
        // The rounding to float shows in the output: 1572864 bytes give 1.45, which as a float
        // lies just above that value and prints "1.5M", while the double lies just below it.
        float mib = static_cast<float>(static_cast<double>(bytes) / 1048576.0 - 0.05);
        std::snprintf(buf, sizeof buf, "%.1fM", static_cast<double>(mib));
    } else if (bytes > kKiB) {
        std::snprintf(buf, sizeof buf, "%lldK", static_cast<long long>(bytes / kKiB));
    } else {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(bytes));
    }
    return CDuiString(win::FromUtf8(buf));
}

CDuiString GetScaleText(int width, int height) {
    std::int64_t w = (width <= 0 || height <= 0) ? 1920 : width;
    // The 64-bit product cannot overflow for any int width. 1920 gives "280:60"; 640 gives 93, is
    // raised to 200 and ends as "200:42".
    w = std::max<std::int64_t>(w * 280 / 1920, 200);
    std::int64_t h = w * 60 / 280;
    return CDuiString(std::to_wstring(w) + L":" + std::to_wstring(h));
}

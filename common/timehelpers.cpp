/*
 * Converts between colon-separated times and seconds by finding two colons and reading the text
 * between them as integers. Both parsers use the same helper for the parts and differ in how they
 * treat a missing colon; no state is kept.
 */
#include "common/timehelpers.h"

#include <cassert>
#include <cstdio>

#include "common/texthelpers.h"
#include "win/text.h"

namespace {

int Part(const CDuiString& text, int from, int to) {
    if (from < 0) return 0;
    // A negative end reads on to the end of the text.
    return win::Wtoi(text.Mid(from, to < 0 ? -1 : to - from).GetData());
}

}  // namespace

int ParseHms(const CDuiString& text) {
    int first = text.Find(L':');
    int second = first < 0 ? -1 : text.Find(L':', first + 1);
    assert(first != -1 && second != -1 && "nIndex != -1");
    // With asserts off, a text without colons counts as hours: "2" gives 7200.
    int h = Part(text, 0, first);
    int m = first < 0 ? 0 : Part(text, first + 1, second);
    int s = second < 0 ? 0 : Part(text, second + 1, -1);
    return h * 3600 + m * 60 + s;
}

int ParseDuration(const CDuiString& text) {
    CDuiString t = text;
    TrimLeftBlanks(t);
    TrimRightBlanks(t);
    int first = t.Find(L':');
    if (first < 0) return 0;
    int second = t.Find(L':', first + 1);
    if (second < 0) return 0;
    int h = Part(t, 0, first);
    int m = Part(t, first + 1, second);
    // "00:01:05.50" reads "05" here and gives 65.
    int s = win::Wtoi(t.Mid(second + 1, 2).GetData());
    return h * 3600 + m * 60 + s;
}

CDuiString FormatHms(int seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60,
                  seconds % 60);
    return CDuiString(win::FromUtf8(buf));
}

void SplitSeconds(unsigned seconds, unsigned& hours, unsigned& minutes, unsigned& secs) {
    hours = seconds / 3600;
    minutes = seconds % 3600 / 60;
    secs = seconds % 60;
}

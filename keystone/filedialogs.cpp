/*
 * Holds the program's registered file dialogs behind a lock and translates Windows filter texts
 * and indexes into the form those dialogs take.
 */
#include "keystone/filedialogs.h"

#include <mutex>

namespace {

// A filter text has a handful of entries; the cap bounds a text that lacks
// its final double terminator.
constexpr size_t kMaxFilters = 256;

std::mutex g_dialogsLock;
std::shared_ptr<FileDialogs> g_dialogs;

std::wstring Trim(std::wstring text) {
    while (!text.empty() && text.front() == L' ') text.erase(0, 1);
    while (!text.empty() && text.back() == L' ') text.pop_back();
    return text;
}

}  // namespace

FileDialogs::~FileDialogs() = default;

void SetFileDialogs(std::shared_ptr<FileDialogs> dialogs) {
    std::lock_guard lock(g_dialogsLock);
    // The previous dialogs may be destroyed here with the lock held, so their destructor must not
    // call SetFileDialogs or GetFileDialogs.
    g_dialogs = std::move(dialogs);
}

std::shared_ptr<FileDialogs> GetFileDialogs() {
    std::lock_guard lock(g_dialogsLock);
    return g_dialogs;
}

std::vector<FileFilter> ParseFileFilter(const wchar_t* filter) {
    std::vector<FileFilter> filters;
    // Each round takes two terminated strings, description and patterns; an empty description is
    // the final terminator.
    while (filter && *filter && filters.size() < kMaxFilters) {
        FileFilter entry;
        entry.description = filter;
        filter += entry.description.size() + 1;
        std::wstring patterns = filter;
        filter += patterns.size() + 1;
        for (size_t start = 0; start <= patterns.size();) {
            size_t end = patterns.find(L';', start);
            if (end == std::wstring::npos) end = patterns.size();
            std::wstring pattern = Trim(patterns.substr(start, end - start));
            if (!pattern.empty()) entry.patterns.push_back(pattern);
            // After the last pattern this is size + 1, which ends the loop.
            start = end + 1;
        }
        filters.push_back(std::move(entry));
        // In "All\0\0" the empty patterns are already the final terminator, and `filter` now
        // points past the text. The entry is kept without patterns.
        if (patterns.empty()) break;
    }
    return filters;
}

size_t FilterPosition(int filterIndex, size_t filterCount) {
    // With 3 filters, index 2 gives 1, while 0 and 4 give 0. The test for less than 1 comes first,
    // so no negative number is cast to size_t.
    if (filterIndex < 1 || static_cast<size_t>(filterIndex) > filterCount) return 0;
    return static_cast<size_t>(filterIndex) - 1;
}

/*
 * Keeps the set of live drop handles under one mutex; a handle counts as valid only while it is in
 * the set, so it is looked up before it is dereferenced.
 */
#include "win/dropfiles.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

struct HDROP__ {
    std::vector<std::wstring> files;
};

namespace win {

namespace {

std::mutex g_mutex;
std::unordered_set<HDROP> g_drops;

}  // namespace

HDROP CreateDrop(std::vector<std::wstring> files) {
    auto* drop = new HDROP__{std::move(files)};
    std::lock_guard lock(g_mutex);
    g_drops.insert(drop);
    return drop;
}

bool IsDropAlive(HDROP drop) {
    std::lock_guard lock(g_mutex);
    return g_drops.count(drop) != 0;
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
    // Held through the copy, so DragFinish cannot free the names meanwhile.
    std::lock_guard lock(g_mutex);
    if (!g_drops.count(drop)) return 0;
    if (index == 0xFFFFFFFF) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) {
        if (buffer && size) buffer[0] = 0;
        return 0;
    }
    const std::wstring& name = drop->files[index];
    if (!buffer) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    // One place is kept for the terminator: "abcdef" with size 4 gives "abc" and returns 3.
    UINT n = std::min<UINT>(static_cast<UINT>(name.size()), size - 1);
    std::copy_n(name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

void DragFinish(HDROP drop) {
    {
        std::lock_guard lock(g_mutex);
        // Only the call that removes the handle goes on to delete it.
        if (!g_drops.erase(drop)) return;
    }
    delete drop;
}

}  // namespace win

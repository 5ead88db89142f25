/*
 * Passes message boxes to an installed handler, or prints them to stderr when there is none.
 */
#include "win/msgbox.h"

#include <cstdio>
#include <mutex>

#include "win/text.h"

namespace win {

namespace {

std::mutex g_mutex;
MessageBoxHandler g_handler;

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_mutex);
    g_handler = std::move(handler);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_mutex);
        // Called through a copy outside the lock, so a handler may open another box or replace
        // itself.
        handler = g_handler;
    }
    if (handler) return handler(owner, text, caption, type);
    std::fprintf(stderr, "[%s] %s\n", ToUtf8(caption ? caption : L"").c_str(),
                 ToUtf8(text ? text : L"").c_str());
    return IDOK;
}

}  // namespace win

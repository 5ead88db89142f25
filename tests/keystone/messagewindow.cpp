/*
 * Turns posted window messages into a list that tests can wait on: dispatching calls
 * OnPostedMessage, which appends to the list, and WaitFor keeps dispatching until enough entries
 * are there.
 */
#include "messagewindow.h"

#include <algorithm>

#include "network/response.h"

MessageWindow::MessageWindow() : hwnd(win::CreateWindowHandle(this)) {}

MessageWindow::~MessageWindow() { Close(); }

void MessageWindow::Close() {
    if (hwnd) win::DestroyWindowHandle(hwnd);
    hwnd = nullptr;
}

void MessageWindow::OnPostedMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    PostedMessage posted{msg, wParam, lParam, {}, {}};
    if (msg == WM_PACKAGE_SAVED) posted.savedPath = *reinterpret_cast<const std::string*>(wParam);
    if (msg == WM_PACKAGE_PROGRESS)
        posted.progress = *reinterpret_cast<const ProgressInfo*>(wParam);
    // Recorded before the callback runs, and the callback gets the local copy, so it stays valid
    // even if handling it makes the list grow.
    m_got.push_back(posted);
    if (onMessage) onMessage(posted);
}

bool MessageWindow::WaitFor(UINT msg, size_t count, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Counts from the beginning of the recording, not from this call: after one message has come,
    // waiting for another of its kind needs a count of 2.
    auto arrived = [&] { return Of(msg).size() >= count; };
    while (!arrived()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (win::WaitForPostedMessages(left)) win::DispatchPostedMessages();
    }
    return true;
}

std::vector<PostedMessage> MessageWindow::Of(UINT msg) const {
    std::vector<PostedMessage> found;
    for (const auto& m : m_got)
        if (m.msg == msg) found.push_back(m);
    return found;
}

void MessageWindow::FreeResponses(std::vector<UINT> replyMessages) {
    for (auto& m : m_got) {
        if (std::find(replyMessages.begin(), replyMessages.end(), m.msg) == replyMessages.end())
            continue;
        delete reinterpret_cast<Http::Response*>(m.wParam);
        // Zeroed so that a later call deletes null, which does nothing, instead of the same
        // response twice.
        m.wParam = 0;
    }
}

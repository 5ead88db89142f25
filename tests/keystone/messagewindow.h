// A window for the tests of the server client: it records every message
// posted to it, with copies of what the download messages point to (they
// live only while the message is handled), and drives the message loop.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "keystone/requestrecords.h"
#include "win/message.h"

struct PostedMessage {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::string savedPath;  // WM_PACKAGE_SAVED
    ProgressInfo progress;  // WM_PACKAGE_PROGRESS
};

class MessageWindow final : public win::MessageTarget {
public:
    MessageWindow();
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    void OnPostedMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Ends the handle now, as a closed window does.
    void Close();
    // Runs the loop until `count` messages `msg` have arrived in all (true)
    // or the time is up (false).
    bool WaitFor(UINT msg, size_t count = 1,
                 std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The messages so far; replies' responses still belong to the caller.
    const std::vector<PostedMessage>& Got() const { return m_got; }
    std::vector<PostedMessage> Of(UINT msg) const;
    // Deletes the responses of the reply messages so far.
    void FreeResponses(std::vector<UINT> replyMessages);

    HWND hwnd;
    // Runs inside the handler, after the message is recorded.
    std::function<void(const PostedMessage&)> onMessage;

private:
    std::vector<PostedMessage> m_got;
};

// A window with a skin given as XML text that records what reaches it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "duilib/duilib.h"
#include "support/uitest.h"

// Holds copies of the strings, so a note stays readable after its sender is gone. The comparison
// lets tests check whole lists, order included.
struct Note {
    std::wstring type;
    std::wstring sender;
    bool operator==(const Note&) const = default;
};

struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class TestWindow : public DuiLib::WindowImplBase {
public:
    explicit TestWindow(std::wstring skin) : m_skin(std::move(skin)) {}

    LPCTSTR GetWindowClassName() const override { return L"TestWindow"; }
    DuiLib::CDuiString GetSkinFile() override { return m_skin; }

    void Notify(DuiLib::TNotifyUI& msg) override {
        // Recorded before the hook runs, since the hook may remove the sender. A note without a
        // sender gets an empty name.
        notes.push_back({msg.sType.str(), msg.pSender ? msg.pSender->GetName().str() : L""});
        if (onNotify) onNotify(msg);
        WindowImplBase::Notify(msg);
    }

    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override {
        // Only these messages are kept, so that tests can count them; onMessage below sees every
        // one that arrives here.
        if (msg >= WM_USER || msg == WM_TIMER || msg == WM_DROPFILES || msg == WM_KILLFOCUS)
            messages.push_back({msg, wParam, lParam});
        if (onMessage) onMessage(msg, wParam, lParam);
        // Leaves the message to the normal handling, whatever the hook did.
        handled = FALSE;
        return 0;
    }

    void OnFinalMessage(HWND hwnd) override {
        WindowImplBase::OnFinalMessage(hwnd);
        // Must stay the last step: the hook may delete this window, and no member may be touched
        // after that.
        if (onFinal) onFinal();
    }

    // Notes of one type, in order.
    std::vector<std::wstring> SendersOf(const std::wstring& type) const {
        std::vector<std::wstring> out;
        for (const Note& n : notes)
            if (n.type == type) out.push_back(n.sender);
        return out;
    }

    std::vector<Note> notes;
    std::vector<Received> messages;
    std::function<void(DuiLib::TNotifyUI&)> onNotify;
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;
    std::function<void()> onFinal;

private:
    std::wstring m_skin;
};

// Creates the window visible and lays it out.
inline HWND Open(TestWindow& w, HWND parent = nullptr) {
    HWND h = w.Create(parent, L"test", UI_WNDSTYLE_DIALOG, 0);
    uitest::ProcessEvents();
    return h;
}

// The feedback form. It checks the user's entries, shows a message for the
// first one that is wrong, sends a valid form to the maker's server (a
// request nobody answers) and closes. It reacts to two submit buttons, each
// with its own fields; the skin decides which one the user sees. Made with
// new, it deletes itself once its window is gone; Open makes one and runs
// it modally, as the main window's menu does:
//
//   FeedbackWnd::Open();  // 1: closed, 0: sent
//
// Texts go out as UTF-8; one longer than the server takes is refused with a
// message, never cut.
#pragma once

#include "duilib/duilib.h"

class FeedbackWnd : public DuiLib::WindowImplBase {
public:
    FeedbackWnd();

    // A form of its own, centred on the screen and run modally; its result.
    static UINT Open();

    LPCTSTR GetWindowClassName() const override { return L"FeedbackWnd"; }
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override { return L"Feedback.xml"; }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

protected:
    void OnFinalMessage(HWND hwnd) override;

private:
    ~FeedbackWnd() override;

    void SubmitMailForm();
    void SubmitContactForm();
    void Tell(LPCTSTR text);
};

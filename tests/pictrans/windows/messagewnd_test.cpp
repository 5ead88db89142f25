// The typed message window: buttons, captions and results by box type, the
// two text modes, and a box that deletes itself without the caller noticing.
#include <QWidget>
#include <functional>

#include "pictrans/windows/messagewnd.h"
#include "pictrans/windows/windowids.h"
#include "support/uitest.h"

using namespace DuiLib;

// The fixture adds nothing to UiTest. Each test opens its boxes through Show, which fills a Seen
// while the box exists and returns the modal call's result, so appearance and answer are compared
// after the box has gone.
class MessageWndTest : public UiTest {};

namespace {

// Holds copies, since the box deletes itself before the caller can look. The starting values of
// close and page differ from what the tests expect, so a handler that did not run is noticed.
struct Seen {
    bool left = false;
    bool right = false;
    bool close = true;
    std::wstring leftCaption;
    std::wstring rightCaption;
    std::wstring title;
    std::wstring text;
    int page = -1;
    LONG style = 0;
};

// Shows a box, notes what it shows, then acts on it.
UINT Show(int type, int mode, Seen& seen, const std::function<void(WindowImplBase&)>& act) {
    // The record is taken by reference, which holds because the caller's Seen outlives the modal
    // call. Everything is read before act runs, since act ends the box.
    uitest::OnNextModal([&seen, act](QWidget* shown) {
        WindowImplBase* box = uitest::WindowOf(shown);
        ASSERT_NE(box, nullptr);
        seen.left = uitest::Find(*box, L"leftbtn")->IsVisible();
        seen.right = uitest::Find(*box, L"rightbtn")->IsVisible();
        seen.close = uitest::Find(*box, L"closebtn")->IsVisible();
        seen.leftCaption = uitest::Find(*box, L"leftbtn")->GetText().str();
        seen.rightCaption = uitest::Find(*box, L"rightbtn")->GetText().str();
        seen.title = uitest::Find(*box, L"apptitlelbl")->GetText().str();
        seen.page = static_cast<CTabLayoutUI*>(uitest::Find(*box, L"msgtab"))->GetCurSel();
        // Each page has its own text control: page 1 the edit, page 0 the label. Reading the other
        // one would miss the text on show.
        seen.text =
            uitest::Find(*box, seen.page == 1 ? L"updateinfoedit" : L"contentlbl")->GetText().str();
        seen.style = box->GetWindowStyle();
        act(*box);
    });
    // This call returns only when the box has ended, so the handler above has to be in place
    // first.
    return mode == 1 ? ShowMessageWndInEdit(nullptr, L"正文", L"标题", type)
                     : ShowMessageWnd(nullptr, L"正文", L"标题", type);
}

}  // namespace

TEST_F(MessageWndTest, ButtonsAndResultsFollowTheType) {
    const UINT none = 0;  // the button is hidden
    struct Case {
        int type;
        bool left, right;
        const wchar_t* leftCaption;
        const wchar_t* rightCaption;
        UINT leftResult, rightResult;
    } cases[] = {
        {0, true, true, L"确定", L"取消", ID_MSGWND_OK, ID_MSGWND_CANCEL},
        {1, true, true, L"继续", L"取消", ID_MSGWND_CONTINUE, ID_MSGWND_CANCEL},
        {2, true, true, L"确定", L"继续", ID_MSGWND_OK, ID_MSGWND_CONTINUE},
        {3, true, false, L"确定", L"取消", ID_MSGWND_OK, none},
        {4, false, true, L"确定", L"取消", none, ID_MSGWND_OK},
        {5, true, true, L"确定", L"取消", ID_MSGWND_OK, ID_MSGWND_OK},
        {6, false, false, L"确定", L"取消", none, none},
        {9, true, true, L"确定", L"取消", ID_MSGWND_OK, ID_MSGWND_OK},
        {-1, true, true, L"确定", L"取消", ID_MSGWND_OK, ID_MSGWND_OK},
    };
    // A click ends the box, so each visible button gets a box of its own: type 0 is opened twice,
    // type 3 once. Types outside the known ones, 9 and -1, show both buttons, and either answers
    // OK.
    for (const Case& c : cases) {
        for (const wchar_t* button : {L"leftbtn", L"rightbtn"}) {
            // The names are compared as strings; comparing the pointers would compare addresses.
            const bool left = std::wstring(button) == L"leftbtn";
            if ((left ? c.leftResult : c.rightResult) == none) continue;
            Seen seen;
            const UINT result = Show(c.type, 0, seen,
                                     [button](WindowImplBase& box) { uitest::Click(box, button); });
            EXPECT_EQ(result, left ? c.leftResult : c.rightResult)
                << "type " << c.type << " " << win::ToUtf8(button);
            EXPECT_EQ(seen.left, c.left) << "type " << c.type;
            EXPECT_EQ(seen.right, c.right) << "type " << c.type;
            EXPECT_FALSE(seen.close) << "type " << c.type;
            EXPECT_EQ(seen.leftCaption, c.leftCaption) << "type " << c.type;
            // The caption is compared for a hidden button too: type 3 hides the right one, which
            // still reads 取消.
            EXPECT_EQ(seen.rightCaption, c.rightCaption) << "type " << c.type;
        }
    }
}

TEST_F(MessageWndTest, TextModesTitleAndFrame) {
    for (int mode : {0, 1}) {
        Seen seen;
        // Type 3 has a single button, so the answer is the same in both modes and only the page
        // differs.
        EXPECT_EQ(Show(3, mode, seen, [](WindowImplBase& box) { uitest::Click(box, L"leftbtn"); }),
                  ID_MSGWND_OK);
        // The mode's number is also the index of the page it shows.
        EXPECT_EQ(seen.page, mode);
        EXPECT_EQ(seen.text, L"正文");
        EXPECT_EQ(seen.title, L"标题");
        // The box cannot be resized by its border.
        EXPECT_EQ(seen.style & WS_THICKFRAME, 0);
    }
}

TEST_F(MessageWndTest, ClosedByTheWindowManagerIsNoAnswer) {
    Seen seen;
    // Closing the cancel question must not read as its cancel (4).
    EXPECT_EQ(Show(1, 0, seen, [](WindowImplBase& box) { box.GetHostWidget()->close(); }),
              static_cast<UINT>(IDCANCEL));
    // The system close command is the second way to close without a button. It must give IDCANCEL
    // as well, which is 2 and so differs from the cancel button's result.
    EXPECT_EQ(
        Show(1, 0, seen, [](WindowImplBase& box) { box.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }),
        static_cast<UINT>(IDCANCEL));
}

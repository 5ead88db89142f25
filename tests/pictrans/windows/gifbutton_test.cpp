// The GIF button: an animated picture that clicks on release inside it.
#include <QWidget>

#include "pictrans/windows/cgifbutton.h"
#include "platform/duilib/testwindow.h"
#include "support/magickcli.h"
#include "support/uitest.h"

using namespace DuiLib;

namespace {

// Shows an animated button in a small window and checks when it reports a click. GifWindow turns
// the GifButton tag of the layout markup into the control and leaves other tags to TestWindow,
// which also records the senders of notifications. The picture must be written before the window
// opens, because the markup names its path.
class GifWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (CDuiString(pstrClass).CompareNoCase(L"GifButton") == 0) return new CGifButton;
        return TestWindow::CreateControl(pstrClass);
    }
};

}  // namespace

class GifButtonTest : public UiTest {};

TEST_F(GifButtonTest, ClicksOnReleaseInsideOnly) {
    const std::string gif = Home().file("anim.gif");
    // Two frames of different colours make the file an animation, which the IsPlaying check below
    // relies on.
    ASSERT_TRUE(RunConvert({"-delay", "5", "-size", "20x20", "xc:red", "xc:blue", gif}));
    GifWindow w(L"<Window size=\"120,60\"><HorizontalLayout><GifButton name=\"gifadownloadgifapp\" width=\"40\" "
                L"height=\"40\" bkimage=\"" + win::FromUtf8(gif) + L"\"/></HorizontalLayout></Window>");
    ASSERT_NE(Open(w), nullptr);
    CControlUI* button = uitest::Find(w, L"gifadownloadgifapp");
    ASSERT_NE(button->GetInterface(L"GifButton"), nullptr);
    EXPECT_STREQ(button->GetClass(), L"GifButtonUI");
    EXPECT_TRUE(static_cast<CGifAnimUI*>(button)->IsPlaying());

    // The button is 40 wide, so a release at x 60 falls outside it, while 30,30 in the next drag
    // is inside.
    uitest::Drag(button, QPoint(10, 10), QPoint(60, 10));
    EXPECT_TRUE(w.SendersOf(L"click").empty());
    uitest::Drag(button, QPoint(10, 10), QPoint(30, 30));
    EXPECT_EQ(w.SendersOf(L"click"), std::vector<std::wstring>{L"gifadownloadgifapp"});
    button->SetEnabled(false);
    uitest::Click(button);
    // The record keeps growing, so a size still at 1 means that the disabled button added nothing.
    EXPECT_EQ(w.SendersOf(L"click").size(), 1u);
}

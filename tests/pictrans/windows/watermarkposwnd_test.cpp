// The watermark position picker: where a press grabs the marker, where a
// drag may take it, and what the watermark run reads back.
#include "mainwindowtest.h"
#include "pictrans/windows/prochelpers.h"
#include "pictrans/windows/watermarkposwnd.h"

using namespace DuiLib;

class PickerTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Press(L"mainoptaw");
        picker = main.GetWatermarkPosWnd();
        marker = picker->GetMarker();
        ASSERT_NE(marker, nullptr);
    }
    // Mouse messages in the picker's client coordinates, as the toolkit
    // delivers them.
    void Mouse(UINT msg, int x, int y) {
        win::SendMessageW(picker->GetHWND(), msg, 0,
                          static_cast<LPARAM>((static_cast<WORD>(y) << 16) | static_cast<WORD>(x)));
        uitest::ProcessEvents();
    }
    POINT At() { return POINT{marker->GetPos().left, marker->GetPos().top}; }
    WatermarkposWnd* picker = nullptr;
    CControlUI* marker = nullptr;
};

TEST_F(PickerTest, SitsOnTheWatermarkPageOverItsPlace) {
    EXPECT_TRUE(picker->GetHostWidget()->isVisible());
    EXPECT_EQ(picker->GetHostWidget()->size(), QSize(68, 68));
    const RECT place = uitest::Find(main, L"pgawposarea")->GetPos();
    EXPECT_EQ(picker->GetHostWidget()->pos(), QPoint(place.left, place.top));
    EXPECT_EQ(At().x, 26);
    EXPECT_EQ(At().y, 26);
}

TEST_F(PickerTest, APressGrabsTheMarkerInsideItsSixteenPixelsOnly) {
    struct Case {
        int x, y;
        bool grabs;
    };
    // The marker's corner is at (26, 26).
    const Case cases[] = {{27, 27, true}, {42, 42, true}, {26, 30, false}, {30, 26, false}, {43, 30, false}};
    for (const Case& c : cases) {
        Mouse(WM_LBUTTONDOWN, c.x, c.y);
        Mouse(WM_MOUSEMOVE, 40, 20);
        Mouse(WM_LBUTTONUP, 40, 20);
        EXPECT_EQ(At().x == 32, c.grabs) << c.x << "," << c.y;
        marker->SetAttribute(L"padding", L"26,26,0,0");
        uitest::ProcessEvents();
    }
}

TEST_F(PickerTest, ADragStaysInsideTheCircle) {
    Mouse(WM_LBUTTONDOWN, 30, 30);
    Mouse(WM_MOUSEMOVE, 34, 1);  // 33 from the centre
    EXPECT_EQ(At().x, 26);
    EXPECT_EQ(At().y, -7);
    EXPECT_EQ(ProcHelpers().GetWatermarkPosition().y, 0);
    Mouse(WM_MOUSEMOVE, 0, 0);     // a corner: 48 from the centre
    Mouse(WM_MOUSEMOVE, -5, 30);   // left of the picker while captured
    EXPECT_EQ(At().x, 26);
    EXPECT_EQ(At().y, -7);
    Mouse(WM_MOUSEMOVE, 60, 40);
    EXPECT_EQ(ProcHelpers().GetWatermarkPosition().x, 52);
    EXPECT_EQ(ProcHelpers().GetWatermarkPosition().y, 32);
    // Released outside: the drag is over.
    Mouse(WM_LBUTTONUP, 200, 200);
    Mouse(WM_MOUSEMOVE, 40, 40);
    EXPECT_EQ(At().x, 52);
}

TEST_F(PickerTest, FollowsItsPlaceAndShowsOnlyOnTheWatermarkPage) {
    const RECT before = uitest::Find(main, L"pgawposarea")->GetPos();
    win::ShowWindow(main.GetHWND(), SW_SHOWMAXIMIZED);
    // The page lays itself out anew on the window's layout timer, and the
    // picker follows its place.
    auto followed = [&] {
        const RECT place = uitest::Find(main, L"pgawposarea")->GetPos();
        return place.left != before.left &&
               picker->GetHostWidget()->pos() == QPoint(place.left, place.top);
    };
    EXPECT_TRUE(uitest::RunUntil(followed));
    Press(L"mainoptcs");
    EXPECT_FALSE(picker->GetHostWidget()->isVisible());
}

// Each position button takes the marker as far toward its side as a drag
// can: the mouse at the last point inside the circle on the way out.
TEST_F(PickerTest, APositionButtonMovesTheMarkerAsFarAsADragCan) {
    const struct {
        const wchar_t* button;
        int x, y;
    } cases[] = {
        {L"pgawbtnposleft", -7, 26},   {L"pgawbtnposlefttop", 2, 2},
        {L"pgawbtnpostop", 26, -7},    {L"pgawbtnposrighttop", 50, 2},
        {L"pgawbtnposright", 59, 26},  {L"pgawbtnposrightbottom", 50, 50},
        {L"pgawbtnposbottom", 26, 59}, {L"pgawbtnposleftbottom", 2, 50},
    };
    for (const auto& c : cases) {
        Press(c.button);
        EXPECT_EQ(At().x, c.x) << win::ToUtf8(c.button);
        EXPECT_EQ(At().y, c.y) << win::ToUtf8(c.button);
    }
    // The run reads the place, negative parts as 0.
    Press(L"pgawbtnposleft");
    EXPECT_EQ(ProcHelpers().GetWatermarkPosition().x, 0);
    EXPECT_EQ(ProcHelpers().GetWatermarkPosition().y, 26);
    // A drag goes on from where the button put the marker.
    Press(L"pgawbtnposrightbottom");
    Mouse(WM_LBUTTONDOWN, 55, 55);
    Mouse(WM_MOUSEMOVE, 40, 44);
    Mouse(WM_LBUTTONUP, 40, 44);
    EXPECT_EQ(At().x, 32);
    EXPECT_EQ(At().y, 36);
}

// What controls tell the window when a user works them.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "platform/duilib/testwindow.h"
#include "support/uitest.h"

using namespace DuiLib;

namespace {

// The slider's numbers make the arithmetic plain: 210 wide less a 10 wide thumb leaves 200 pixels
// for 100 values, 2 pixels for each. The combo and the tabs both start at index 1, so a test can
// tell a start value read from the skin from a plain default of 0.
const wchar_t* kSkin = LR"(<Window size="400,300"><VerticalLayout>
    <Button name="btn" text="按钮" height="30"/>
    <Button name="off" text="停用" height="30" enabled="false"/>
    <HorizontalLayout height="30">
      <Option name="radio1" group="g" text="一" selected="true"/>
      <Option name="radio2" group="g" text="二"/>
      <CheckBox name="check" text="三"/>
    </HorizontalLayout>
    <Edit name="edit" height="30"/>
    <RichEdit name="rich" height="50"/>
    <Slider name="slider" height="20" width="210" min="0" max="100" value="50" thumbsize="10,10"/>
    <Combo name="combo" height="26">
      <ListLabelElement text="红色"/><ListLabelElement text="绿色" selected="true"/><ListLabelElement text="蓝色"/>
    </Combo>
    <TabLayout name="tabs" selectedid="1" height="20"><Control name="p0"/><Control name="p1"/></TabLayout>
  </VerticalLayout></Window>)";

class NotifyTest : public UiTest {
protected:
    // Clearing comes last, so whatever was noted while the window was built and laid out is
    // dropped. Tests may then compare the whole of notes, or its size, with what their own actions
    // cause.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_NE(Open(w), nullptr);
        w.notes.clear();
    }
    TestWindow w{kSkin};
};

}  // namespace

TEST_F(NotifyTest, ButtonClicksOnReleaseInsideOnly) {
    uitest::Click(w, L"btn");
    // The disabled button gets the same click as the first one but must leave no note, so only btn
    // is listed.
    uitest::Click(w, L"off");
    EXPECT_EQ(w.SendersOf(L"click"), std::vector<std::wstring>{L"btn"});
    // Pressed inside, released outside: no click.
    QWidget* btn = uitest::Find(w, L"btn")->GetWidget();
    // The release lands 20 pixels past the right edge. The count below stays at the 1 of the
    // earlier click.
    uitest::Drag(uitest::Find(w, L"btn"), btn->rect().center(), QPoint(btn->width() + 20, 5));
    EXPECT_EQ(w.SendersOf(L"click").size(), 1u);
}

TEST_F(NotifyTest, OptionGroupSelectsOneAndReportsBoth) {
    uitest::Click(w, L"radio2");
    auto* r1 = static_cast<COptionUI*>(uitest::Find(w, L"radio1"));
    auto* r2 = static_cast<COptionUI*>(uitest::Find(w, L"radio2"));
    EXPECT_FALSE(r1->IsSelected());
    EXPECT_TRUE(r2->IsSelected());
    // Order is part of the check: the click comes first, then the option that lost the selection,
    // then the one that gained it.
    EXPECT_EQ(w.notes, (std::vector<Note>{{L"click", L"radio2"}, {L"selectchanged", L"radio1"},
                                          {L"selectchanged", L"radio2"}}));
    // A check box toggles.
    uitest::Click(w, L"check");
    // Two clicks bring the box back to unchecked. Each one adds a selectchanged, which with the
    // two from the radio options makes 4.
    uitest::Click(w, L"check");
    EXPECT_FALSE(static_cast<CCheckBoxUI*>(uitest::Find(w, L"check"))->GetCheck());
    EXPECT_EQ(w.SendersOf(L"selectchanged").size(), 4u);
}

TEST_F(NotifyTest, TextChangedForTypingNotForSetText) {
    CControlUI* edit = uitest::Find(w, L"edit");
    edit->SetText(L"800");
    uitest::Find(w, L"rich")->SetText(L"一行\n两行");
    EXPECT_TRUE(w.SendersOf(L"textchanged").empty());
    // The text set from code must have reached the Qt line edit, though no note was sent for it.
    EXPECT_EQ(static_cast<CEditUI*>(edit)->GetEdit()->text(), QStringLiteral("800"));
    static_cast<CEditUI*>(edit)->GetEdit()->clear();
    uitest::Type(edit, QStringLiteral("12中"));
    EXPECT_STREQ(edit->GetText(), L"12中");
    // Three characters typed, three notes: clear() on the Qt edit just above adds none.
    EXPECT_EQ(w.SendersOf(L"textchanged").size(), 3u);
    uitest::Type(uitest::Find(w, L"rich"), QStringLiteral("ab"));
    EXPECT_STREQ(uitest::Find(w, L"rich")->GetText(), L"一行\n两行ab");
    // Typing goes on after the text already there, and its two characters raise the total from 3
    // to 5.
    EXPECT_EQ(w.SendersOf(L"textchanged").size(), 5u);
}

TEST_F(NotifyTest, SliderReportsWhileDraggedAndOnRelease) {
    auto* slider = static_cast<CSliderUI*>(uitest::Find(w, L"slider"));
    // Thumb 10 wide: values 0..100 span x = 5..205.
    uitest::Drag(slider, QPoint(105, 10), QPoint(185, 10));
    // The thumb's centre ends at x = 185, and (185 - 5) / 2 = 90.
    EXPECT_EQ(slider->GetValue(), 90);
    std::vector<std::wstring> types;
    for (const Note& n : w.notes) types.push_back(n.type);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), L"movevaluechanged");
    EXPECT_EQ(types.back(), L"valuechanged");
    // With three or more notes, the last a valuechanged and the only one, at least two reports
    // came during the drag itself.
    EXPECT_EQ(std::count(types.begin(), types.end(), L"valuechanged"), 1);
    slider->SetValue(500);
    // A value past the skin's max of 100 is cut to it, not refused.
    EXPECT_EQ(slider->GetValue(), 100);
}

TEST_F(NotifyTest, ComboChoiceTellsItemSelect) {
    auto* combo = static_cast<CComboUI*>(uitest::Find(w, L"combo"));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_STREQ(combo->GetText(), L"绿色");
    uitest::ChooseComboItem(combo, 2);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_STREQ(combo->GetText(), L"蓝色");
    EXPECT_EQ(w.SendersOf(L"itemselect"), std::vector<std::wstring>{L"combo"});
    // Selecting from code without the event, and filling anew.
    combo->SelectItem(0, false, false);
    // The Qt combo box has to follow a selection made from code, not just the control's own index.
    EXPECT_EQ(combo->GetComboBox()->currentText(), QStringLiteral("红色"));
    combo->RemoveAll();
    auto* item = new CListLabelElementUI;
    item->SetText(L"宋体");
    combo->Add(item);
    // After RemoveAll the indexes start again, so 0 now means the item just added and not the old
    // first one.
    combo->SelectItem(0, false);
    EXPECT_EQ(combo->GetComboBox()->count(), 1);
    EXPECT_STREQ(combo->GetText(), L"宋体");
}

TEST_F(NotifyTest, TabLayoutShowsOnePage) {
    auto* tabs = static_cast<CTabLayoutUI*>(uitest::Find(w, L"tabs"));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_FALSE(uitest::Find(w, L"p0")->IsVisible());
    EXPECT_TRUE(uitest::Find(w, L"p1")->IsVisible());
    EXPECT_TRUE(tabs->SelectItem(0));
    EXPECT_TRUE(uitest::Find(w, L"p0")->IsVisible());
    EXPECT_FALSE(uitest::Find(w, L"p1")->GetWidget()->isVisible());
    EXPECT_FALSE(tabs->SelectItem(5));
    // An index with no page is refused, and the page chosen before stays current.
    EXPECT_EQ(tabs->GetCurSel(), 0);
}

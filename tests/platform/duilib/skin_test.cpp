// The skin: attribute values, image strings, markup, building a tree from
// XML and laying it out.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "duilib/skin/attributes.h"
#include "duilib/skin/imagespec.h"
#include "duilib/skin/markup.h"
#include "platform/duilib/testwindow.h"
#include "support/uitest.h"

using namespace DuiLib;

class SkinTest : public UiTest {};

// Six digits get an alpha of FF, while eight carry their own in the first two. A number without a
// prefix is read as decimal: 4279807984 is 0xFF18AFF0. Blanks around the value are ignored, and
// unreadable or empty text gives 0, the same as a fully transparent colour.
TEST(SkinValues, Colors) {
    struct Case {
        const wchar_t* text;
        DWORD want;
    } cases[] = {
        {L"#FF18AFF0", 0xFF18AFF0}, {L"#18aff0", 0xFF18AFF0},   {L"0x8018AFF0", 0x8018AFF0},
        {L" #00000000 ", 0},        {L"4279807984", 0xFF18AFF0}, {L"#zz", 0},
        {L"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(skin::ParseColor(c.text), c.want) << win::ToUtf8(c.text);
}

TEST(SkinValues, RectsAndLists) {
    RECT rc = skin::ParseRect(L" 26, -7 ,3");
    EXPECT_EQ(rc.left, 26);
    EXPECT_EQ(rc.top, -7);
    EXPECT_EQ(rc.right, 3);
    // A number left out at the end counts as 0.
    EXPECT_EQ(rc.bottom, 0);
    auto list = skin::ParseAttributeList(
        LR"(bkcolor="#ff18aff0" normalimage="file='img/ok.png' source='0,0,76,26'"  text="a b")");
    // Double quotes bound a value, so the blanks, equals signs and single quotes inside
    // normalimage do not split it: three attributes, not more.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].first, L"normalimage");
    EXPECT_EQ(list[1].second, L"file='img/ok.png' source='0,0,76,26'");
    EXPECT_EQ(list[2].second, L"a b");
}

// An image string is either a bare file name or a row of key='value' pairs. Both forms must give
// the same kind of spec, with the flags telling whether a rectangle was written at all. Blanks
// around the name or the equals sign do not count.
TEST(SkinValues, ImageStrings) {
    struct Case {
        const wchar_t* text;
        const wchar_t* file;
        bool source;
        bool dest;
    } cases[] = {
        {L"img/hint.png", L"img/hint.png", false, false},
        {L"  img/hint.png ", L"img/hint.png", false, false},
        {L"file='img/ok.png' source='82,0,158,26'", L"img/ok.png", true, false},
        {L"file = 'img/ring.png'   dest='0,0,12,12'", L"img/ring.png", false, true},
        {L"", L"", false, false},
    };
    for (const Case& c : cases) {
        skin::ImageSpec spec = skin::ParseImageSpec(c.text);
        EXPECT_EQ(spec.file, c.file) << win::ToUtf8(c.text);
        EXPECT_EQ(spec.hasSource, c.source);
        EXPECT_EQ(spec.hasDest, c.dest);
    }
    skin::ImageSpec spec = skin::ParseImageSpec(L"file='img/ok.png' source='82,0,158,26'");
    EXPECT_EQ(spec.source.left, 82);
    // The third number is the right edge, not a width: 82 to 158 makes a piece 76 wide.
    EXPECT_EQ(spec.source.right, 158);
}

TEST(SkinValues, Markup) {
    // The second argument colours the link. The c element inside brings its own colour, which
    // becomes a span nested in the anchor.
    EXPECT_EQ(skin::MarkupToHtml(L"<a><c #18aff0>发送验证码</c></a>", "#111111"),
              QStringLiteral("<a href=\"#\" style=\"color:#111111\"><span style=\"color:#18aff0\">发送验证码</span></a>"));
    // A < that opens no known element is plain text and gets escaped. Blanks become &nbsp; so that
    // HTML does not fold them, and a newline becomes a break.
    EXPECT_EQ(skin::MarkupToHtml(L"a<b\n1 & 2", "#1"), QStringLiteral("a&lt;b<br/>1&nbsp;&amp;&nbsp;2"));
    EXPECT_EQ(skin::StripMarkup(L"<c #ff0000>红</c>色"), L"红色");
}

TEST_F(SkinTest, BuildsTreeAndFindsByName) {
    TestWindow w(LR"(<Window size="300,200" caption="0,0,0,30" closebutton="cancel">
        <VerticalLayout name="root" bkcolor="#FFFFFFFF">
          <Label name="title" text="标题" height="30"/>
          <Button name="ok" text="确定" width="80" height="30"/>
          <Option name="cancel" group="g" selected="true"/>
          <NoSuchThing name="ghost"/>
        </VerticalLayout></Window>)");
    ASSERT_NE(Open(w), nullptr);
    EXPECT_NE(w.m_PaintManager.FindControl(L"title"), nullptr);
    // An element of unknown type is left out, and the rest of the tree is still built around it.
    EXPECT_EQ(w.m_PaintManager.FindControl(L"ghost"), nullptr);
    // Names are matched with their case, and an empty name finds nothing.
    EXPECT_EQ(w.m_PaintManager.FindControl(L"Title"), nullptr);
    EXPECT_EQ(w.m_PaintManager.FindControl(L""), nullptr);
    EXPECT_EQ(w.GetHostWidget()->size(), QSize(300, 200));
    EXPECT_EQ(w.m_PaintManager.GetCloseControlName(), L"cancel");
    auto* option = dynamic_cast<COptionUI*>(w.m_PaintManager.FindControl(L"cancel"));
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->IsSelected());
    EXPECT_STREQ(w.m_PaintManager.FindControl(L"title")->GetText(), L"标题");
}

TEST_F(SkinTest, MissingOrBrokenSkinFailsCreate) {
    TestWindow missing(L"nosuchskin.xml");
    EXPECT_EQ(missing.Create(nullptr, L"x", UI_WNDSTYLE_DIALOG, 0), nullptr);
    EXPECT_EQ(missing.GetHWND(), nullptr);
    // The layout is never closed, so the XML cannot be parsed. As with the missing file, Create
    // has to report it with a null handle.
    TestWindow broken(L"<Window><VerticalLayout></Window>");
    EXPECT_EQ(broken.Create(nullptr, L"x", UI_WNDSTYLE_DIALOG, 0), nullptr);
}

// The inset of 10 leaves 180 by 80 for the row, and b takes the width the others leave: 94, so 55
// to 149. For c, the gap of 5 and its left padding of 2 give 149 + 5 + 2 = 156. Its top and bottom
// paddings turn 10 and 90 into 13 and 85. The floating f takes no room and no gap in the row; its
// pos counts from the inset corner, so 1,2,11,22 becomes 11,12,21,32.
TEST_F(SkinTest, LayoutsPlaceChildren) {
    TestWindow w(LR"(<Window size="200,100"><HorizontalLayout name="row" inset="10,10,10,10" childpadding="5">
          <Control name="a" width="40"/>
          <Control name="b"/>
          <Control name="c" width="30" padding="2,3,4,5"/>
          <Control name="f" float="true" pos="1,2,11,22"/>
        </HorizontalLayout></Window>)");
    ASSERT_NE(Open(w), nullptr);
    struct Case {
        const wchar_t* name;
        RECT want;
    } cases[] = {
        {L"a", {10, 10, 50, 90}},
        // what is left: 180 - 40 - 30 - (2 + 4) - 2 * 5
        {L"b", {55, 10, 149, 90}},
        {L"c", {156, 13, 186, 85}},
        {L"f", {11, 12, 21, 32}},
    };
    for (const Case& c : cases) {
        RECT rc = uitest::Find(w, c.name)->GetPos();
        EXPECT_EQ(rc.left, c.want.left) << win::ToUtf8(c.name);
        EXPECT_EQ(rc.top, c.want.top) << win::ToUtf8(c.name);
        EXPECT_EQ(rc.right, c.want.right) << win::ToUtf8(c.name);
        EXPECT_EQ(rc.bottom, c.want.bottom) << win::ToUtf8(c.name);
    }
    // Hiding a child gives its room to the others.
    uitest::Find(w, L"a")->SetAttribute(L"visible", L"false");
    // The new layout must be done before positions are read, so pending events run first.
    uitest::ProcessEvents();
    // The gap after a goes with it: b starts right at the inset, not at 15.
    EXPECT_EQ(uitest::Find(w, L"b")->GetPos().left, 10);
}

TEST_F(SkinTest, AttributesChangeWhatIsDrawn) {
    TestWindow w(LR"(<Window size="60,40"><VerticalLayout>
          <Control name="box" bkcolor="#FFFFFFFF"/></VerticalLayout></Window>)");
    ASSERT_NE(Open(w), nullptr);
    CControlUI* box = uitest::Find(w, L"box");
    box->ApplyAttributeList(LR"(bkcolor="#ff18aff0" bordersize="0")");
    QImage img = uitest::Render(w);
    EXPECT_EQ(img.pixelColor(30, 20), QColor(0x18, 0xAF, 0xF0));
    // Half transparent over the white window.
    box->SetBkColor(0x80000000);
    img = uitest::Render(w);
    // Black with alpha 0x80, which is 128 of 255, over white leaves 255 - 128 = 127. The margin of
    // 2 allows for rounding while blending. The blue from before must be gone, since SetBkColor
    // replaces it.
    EXPECT_NEAR(img.pixelColor(30, 20).red(), 127, 2);
}

TEST_F(SkinTest, ForeImageAndVeilOverThePicture) {
    // A picture written at run time, changed later under the same name.
    const std::string picture = Home().file("picture.png");
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(picture)));
    TestWindow w(LR"(<Window size="60,40"><VerticalLayout>
          <Control name="photo"/></VerticalLayout></Window>)");
    ASSERT_NE(Open(w), nullptr);
    CControlUI* photo = uitest::Find(w, L"photo");
    photo->SetForeImage(win::FromUtf8(picture).c_str());
    // The picture is only 20 pixels wide, so drawn unscaled from the corner it would not reach x =
    // 30.
    EXPECT_EQ(uitest::Render(w).pixelColor(30, 20), QColor(Qt::red));
    // A half-transparent fore colour veils the picture.
    photo->SetForeColor(0x80000000);
    EXPECT_NEAR(uitest::Render(w).pixelColor(30, 20).red(), 127, 2);
    // A colour of 0 takes the veil away, so the last reading shows the bare picture.
    photo->SetForeColor(0);
    QImage blue(30, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString(picture)));
    // No setter is called between saving the file and drawing, so the drawing itself has to notice
    // that the file behind the same name has changed. The new picture differs in size as well as
    // colour.
    EXPECT_EQ(uitest::Render(w).pixelColor(30, 20), QColor(Qt::blue));
}

TEST_F(SkinTest, ChineseTextHasGlyphs) {
    QFont font = skin::ToQFont(skin::DefaultFont());
    EXPECT_TRUE(uitest::HasGlyphs(font, QStringLiteral("是否退出程序？最小化到托盘")));
    // The check itself tells a missing glyph apart.
    EXPECT_FALSE(uitest::HasGlyphs(font, QString(QChar(0xE000))));
}

TEST_F(SkinTest, RowsFromTemplate) {
    TestWindow w(LR"(<Window size="300,120"><VerticalLayout>
          <List name="list" itemselectedbkcolor="#FFE8F6FD"/></VerticalLayout></Window>)");
    ASSERT_NE(Open(w), nullptr);
    auto* list = dynamic_cast<CListUI*>(uitest::Find(w, L"list"));
    ASSERT_NE(list, nullptr);
    // Every row made from this has the same control names, so later lookups go through the row's
    // own FindSubControl and not through the window.
    const wchar_t* row = LR"(<ListContainerElement height="40">
        <Label name="rowname" text="等待转换"/><Button name="rowdelete" text="删除" width="50"/>
        </ListContainerElement>)";
    for (int i = 0; i < 5; ++i) {
        CDialogBuilder builder;
        auto* item = dynamic_cast<CContainerUI*>(builder.Create(row, nullptr, nullptr, &w.m_PaintManager));
        ASSERT_NE(item, nullptr);
        // Each row carries its first index as text, which later shows which rows are left.
        item->FindSubControl(L"rowname")->SetText(std::to_wstring(i).c_str());
        EXPECT_TRUE(list->Add(item));
    }
    uitest::ProcessEvents();
    EXPECT_EQ(list->GetCount(), 5);
    // A row's own button removes the row while its click is under way.
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"click" && msg.pSender->GetName() == L"rowdelete")
            list->Remove(msg.pSender->GetParent());
    };
    uitest::Click(static_cast<CContainerUI*>(list->GetItemAt(1))->FindSubControl(L"rowdelete"));
    uitest::ProcessEvents();
    ASSERT_EQ(list->GetCount(), 4);
    // Rows 0, 2, 3 and 4 are left, so index 1 now holds the row that was added as 2.
    EXPECT_STREQ(static_cast<CContainerUI*>(list->GetItemAt(1))->FindSubControl(L"rowname")->GetText(), L"2");
    // Five rows of 40 do not fit in 120: the list scrolls.
    list->SetScrollPos(1000);
    // Four rows are left by now: 160 of content in a view of 120 allows at most 40, and the 1000
    // asked for is cut to that.
    EXPECT_EQ(list->GetScrollPos(), 4 * 40 - 120);
    list->RemoveAll();
    uitest::ProcessEvents();
    EXPECT_EQ(list->GetCount(), 0);
}

/*
 * Checks the string and pointer array classes at their edges: positions past the end, missing
 * text, long output and bad indexes have to give a plain result and not reach outside the data.
 */
#include "duilib/duistring.h"

#include <gtest/gtest.h>

#include "duilib/ptrarray.h"

using DuiLib::CDuiString;

namespace {

TEST(CDuiString, SearchesAndSlicesStayInsideTheText) {
    CDuiString s = L"a.b.c";
    EXPECT_EQ(s.Find(L'.'), 1);
    // The search starts at index 2, past the first dot, yet the result counts from the start of
    // the text.
    EXPECT_EQ(s.Find(L'.', 2), 3);
    EXPECT_EQ(s.Find(L'.', 99), -1);
    EXPECT_EQ(s.Find(L"b.c"), 2);
    EXPECT_EQ(s.ReverseFind(L'.'), 3);
    EXPECT_EQ(s.ReverseFind(L'/'), -1);
    EXPECT_EQ(s.Left(1), L"a");
    EXPECT_EQ(s.Left(99), L"a.b.c");
    EXPECT_EQ(s.Mid(2), L"b.c");
    EXPECT_EQ(s.Mid(2, 1), L"b");
    EXPECT_TRUE(s.Mid(99).IsEmpty());
    EXPECT_EQ(s.Right(3), L"b.c");
    // The text has five characters, so 5 is just past the last.
    EXPECT_EQ(s.GetAt(5), L'\0');
    EXPECT_EQ(s.GetAt(-1), L'\0');
}

TEST(CDuiString, EditsCompareAndFormat) {
    CDuiString s = L"My Photo.JPG";
    EXPECT_EQ(s.CompareNoCase(L"my photo.jpg"), 0);
    EXPECT_NE(s.Compare(L"my photo.jpg"), 0);
    s.MakeLower();
    EXPECT_EQ(s, L"my photo.jpg");
    // Returns how many places were replaced.
    EXPECT_EQ(s.Replace(L" ", L""), 1);
    EXPECT_EQ(s, L"myphoto.jpg");
    CDuiString f;
    f.Format(L"%ls-%d", L"图", 42);
    EXPECT_EQ(f, L"图-42");
    CDuiString big;
    // Long enough to show that Format is not bound to a small fixed buffer.
    std::wstring longText(5000, L'x');
    big.Format(L"%ls", longText.c_str());
    EXPECT_EQ(big.GetLength(), 5000);
    EXPECT_EQ(CDuiString(L"ab") + L"c" + CDuiString(L"d"), L"abcd");
}

TEST(CStdPtrArray, InsertsAtTheFrontAndRefusesBadIndexes) {
    int a = 0, b = 0, c = 0;
    DuiLib::CStdPtrArray array;
    EXPECT_TRUE(array.Add(&a));
    EXPECT_TRUE(array.InsertAt(0, &b));
    // An index equal to the size appends; 9 is past that and changes nothing.
    EXPECT_TRUE(array.InsertAt(2, &c));
    EXPECT_FALSE(array.InsertAt(9, &c));
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetAt(0), &b);
    EXPECT_EQ(array[2], &c);
    EXPECT_EQ(array.GetAt(3), nullptr);
    EXPECT_EQ(array.Find(&a), 1);
    EXPECT_TRUE(array.Remove(1));
    EXPECT_FALSE(array.Remove(5));
    EXPECT_EQ(array.GetSize(), 2);
}

}  // namespace

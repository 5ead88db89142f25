#include "keystone/versioninfo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "keystone/file.h"
#include "support/scratchdir.h"
#include "win/globalmem.h"
#include "win/text.h"

namespace {

std::wstring Text(const VersionInfo& v) {
    std::wstring text;
    v.AsString(text);
    return text;
}

TEST(VersionInfo, ParsesVersionTexts) {
    struct Case {
        const wchar_t* start;
        const wchar_t* text;
        const wchar_t* result;
    } cases[] = {
        {L"0.0.0.0", L"1.2", L"1.2.0.0"},      {L"5.6.7.8", L"1.2", L"1.2.7.8"},
        {L"5.6.7.8", L"1..3", L"1.0.3.8"},     {L"0.0.0.0", L"1.2.3.4.5", L"1.2.3.4"},
        {L"0.0.0.0", L"70000", L"4464.0.0.0"}, {L"0.0.0.0", L" +7.x9.-1", L"7.0.65535.0"},
        {L"5.6.7.8", L"", L"5.6.7.8"},         {L"5.6.7.8", nullptr, L"5.6.7.8"},
    };
    for (const auto& c : cases) {
        VersionInfo v(c.start);
        v.SetFromString(c.text);
        EXPECT_EQ(Text(v), c.result) << (c.text ? c.text : L"(null)");
    }
}

TEST(VersionInfo, ComparesNumbersNotTexts) {
    VersionInfo a(L"1.2.0.0"), b(L"1.10.0.0");
    // The result is unsigned, so "less" is -1 seen as 0xFFFFFFFF and must not be tested with < 0.
    // As text, "1.10" would sort before "1.2".
    EXPECT_EQ(a.Compare(b), 0xFFFFFFFFu);
    EXPECT_EQ(b.Compare(a), 1u);
    EXPECT_EQ(a.Compare(VersionInfo(L"1.2")), 0u);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a == VersionInfo(L"1.2.0.0"));
    EXPECT_FALSE(a == b);
    VersionInfo c(L"1.2.0.1");
    EXPECT_TRUE(a < c);
}

TEST(VersionInfo, FormatsAndCopiesTheRunningProgramsBlock) {
    VersionInfo* own = VersionInfo::GetInstance();
    EXPECT_STREQ(own->ProductName(), L"Pictrans");
    EXPECT_STREQ(own->InternalName(), L"Pictrans");
    EXPECT_STREQ(own->OriginalName(), L"pictrans");
    EXPECT_STREQ(own->AsString(), L"2.0.0.3");
    std::wstring name;
    EXPECT_STREQ(own->GetExtProductName(&name), L"Pictrans 2.0");
    EXPECT_EQ(name, L"Pictrans 2.0");

    VersionInfo copy(*own);
    VersionInfo assigned;
    assigned = *own;
    for (const VersionInfo* v : {&copy, &assigned}) {
        EXPECT_EQ(Text(*v), L"2.0.0.3");
        EXPECT_STREQ(v->ProductName(), own->ProductName());
        EXPECT_STREQ(v->CompanyName(), own->CompanyName());
        EXPECT_STREQ(v->LegalInfo(), own->LegalInfo());
        EXPECT_STREQ(v->OriginalName(), own->OriginalName());
        EXPECT_STREQ(v->InternalName(), own->InternalName());
    }

    VersionInfo big(L"65535.65535.65535.65535");
    // The longest version takes 4 * 5 digits and 3 dots, 23 characters, and the terminator fills
    // the 24th place.
    wchar_t buffer[24];
    EXPECT_STREQ(big.AsString(buffer), L"65535.65535.65535.65535");
    VersionInfo v(L"1.2.3.4");
    v.AsResource(buffer);
    EXPECT_STREQ(buffer, L"1,2,3,4");
    EXPECT_STREQ(v.AsStringShort(buffer), L"1.2");
    v.SetMajor(9);
    v.SetMinor(8);
    v.SetAux(7);
    v.SetMaintenance(6);
    EXPECT_EQ(Text(v), L"9.8.7.6");
}

void FunctionOfTheProgram() {}

TEST(VersionInfo, ReadsModulesAndFiles) {
    // Any address inside the program names it, as a module handle does.
    VersionInfo fromModule(reinterpret_cast<HINSTANCE>(&FunctionOfTheProgram));
    EXPECT_EQ(Text(fromModule), L"2.0.0.3");
    // A null handle clears both numbers and names, whereas a file without a block keeps the old
    // values.
    fromModule.SetFromInstance(nullptr);
    EXPECT_EQ(Text(fromModule), L"0.0.0.0");
    EXPECT_STREQ(fromModule.ProductName(), L"");

    // A file without a block leaves the object as it was.
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("plain"), "not a program"));
    VersionInfo v(L"1.2.3.4");
    v.SetFromFilename(tmp.wfile("plain").c_str());
    EXPECT_EQ(Text(v), L"1.2.3.4");
    EXPECT_EQ(VersionInfo::GetVersionInfo(tmp.wfile("plain").c_str()), nullptr);

    wchar_t* block = VersionInfo::GetVersionInfo(File::FullPath().c_str());
    ASSERT_NE(block, nullptr);
    // Eight bytes take in the terminator after the seven characters of the mark. The caller owns
    // the block and releases it with GlobalFree.
    EXPECT_EQ(std::memcmp(block, "PTVERS1", 8), 0);
    win::GlobalFree(block);
}

}  // namespace

/*
 * Covers the two Split overloads, the helpers that start processes and collect their output, and
 * the choice of a MAC address. The process tests run real shell commands, while the address choice
 * is fed a made-up adapter list, so that its result doesn't depend on the machine.
 */
#include "keystone/systemutil.h"

#include <gtest/gtest.h>

#include <regex>

#include "keystone/macaddress.h"
#include "process/pipe.h"
#include "win/errors.h"

namespace {

TEST(Split, GetlineItemsAppendToTheVector) {
    struct Case {
        std::wstring text;
        char delimiter;
        std::vector<std::wstring> items;
    } cases[] = {
        {L"a,,b,", ',', {L"a", L"", L"b"}},
        {L",a", ',', {L"", L"a"}},
        {L"", ',', {}},
        {L"a\u00E9b", '\xE9', {L"a\u00E9b"}},  // a delimiter above 127 never matches
    };
    for (const auto& c : cases) {
        // The entry already there must survive, which shows that Split appends rather than
        // replaces.
        std::vector<std::wstring> out = {L"kept"};
        std::vector<std::wstring>& result = Split(c.text, c.delimiter, out);
        EXPECT_EQ(&result, &out);
        std::vector<std::wstring> expected = {L"kept"};
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(Split, TokensBetweenAnyDelimiters) {
    struct Case {
        std::wstring text;
        std::wstring delimiters;
        std::list<std::wstring> tokens;
    } cases[] = {
        {L" a  b ", L" ", {L"a", L"b"}},
        {L"a;b, c", L"; ,", {L"a", L"b", L"c"}},
        {L"whole text", L"", {L"whole text"}},
        {L"   ", L" ", {}},
        {L"", L" ", {}},
    };
    for (const auto& c : cases) {
        std::list<std::wstring> out = {L"kept"};
        Split(c.text, out, c.delimiters);
        std::list<std::wstring> expected = {L"kept"};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(SystemUtil, SmallAnswers) {
    EXPECT_EQ(InsertDotToInterval(L"1234"), L"1.2.3.4");
    EXPECT_EQ(InsertDotToInterval(L"a"), L"a");
    EXPECT_EQ(InsertDotToInterval(L""), L"");
    EXPECT_FALSE(Is64BitSystem());
    EXPECT_EQ(ChangeWndMessageFilterOk(0x49, 1), 0);
    EXPECT_EQ(ChangeWndMessageFilterOk(0x49, 0), 0);
}

TEST(SystemUtil, HiddenProcessesRunToTheirEnd) {
    // The result tells whether the program could be started, not how it ended: exit code 5 still
    // gives 0.
    EXPECT_EQ(CreateHiddenWindowProcess(L"sh -c \"exit 5\"", nullptr, nullptr), 0);
    EXPECT_EQ(CreateHiddenWindowProcess(L"no-such-program-here", nullptr, nullptr), 2);
    win::Pipe pipe;
    ASSERT_EQ(win::CreatePipe(pipe), ERROR_SUCCESS);
    // The descriptor travels as a HANDLE; intptr_t widens it to pointer size first.
    HANDLE output = reinterpret_cast<HANDLE>(static_cast<intptr_t>(pipe.write.get()));
    EXPECT_EQ(CreateHiddenWindowProcess(L"sh -c \"echo out; echo err >&2\"", nullptr, output), 0);
    // The test's own write end has to go first: while it is open the pipe never reports its end,
    // and the loop below would wait for ever.
    pipe.write.reset();
    char text[64] = {};
    long n = 0, total = 0;
    while ((n = win::ReadPipe(pipe.read.get(), text + total, sizeof text - 1 - total)) > 0)
        total += n;
    EXPECT_STREQ(text, "out\nerr\n");
}

TEST(SystemUtil, ReturnedDataIsTheFirst4096BytesAndNeverStalls) {
    EXPECT_EQ(CreateProcessWithReturnedData(L"sh -c \"printf '\u56FE '; echo err >&2\""),
              L"\u56FE err\n");
    EXPECT_EQ(CreateProcessWithReturnedData(L"true"), L"");
    EXPECT_EQ(CreateProcessWithReturnedData(L"no-such-program-here"), L"");
    // Megabytes: the program is never left blocked on a full pipe.
    std::wstring lots = CreateProcessWithReturnedData(L"sh -c \"yes abcdefg | head -c 3000000\"");
    std::wstring expected;
    while (expected.size() < 4096) expected += L"abcdefg\n";
    // A line has 8 characters, so the 4096 kept are exactly 512 lines.
    EXPECT_EQ(lots, expected.substr(0, 4096));
    // A program left running with the pipe open does not hold the reading.
    EXPECT_EQ(CreateProcessWithReturnedData(L"sh -c \"echo started; sleep 3 &\""), L"started\n");
}

TEST(MacAddress, FirstAdapterWithIpv4AndAHardwareAddress) {
    // Only wlan0 and eth1 have both the flag set and a usable address, and the earlier one wins.
    // lo has an all-zero address, tun0 has none, and the flag of eth0 is false.
    std::vector<NetworkAdapter> adapters = {
        {"lo", true, {0, 0, 0, 0, 0, 0}},
        {"tun0", true, {}},
        {"eth0", false, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"wlan0", true, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xfe}},
        {"eth1", true, {1, 2, 3, 4, 5, 6}},
    };
    EXPECT_EQ(ChooseMacAddress(adapters), "00-1A-2B-3C-4D-FE");
    // An address of 20 bytes is cut to its first 8.
    EXPECT_EQ(ChooseMacAddress({{"ib0", true, std::vector<unsigned char>(20, 0xAB)}}),
              "AB-AB-AB-AB-AB-AB-AB-AB");
    EXPECT_EQ(ChooseMacAddress({adapters[0], adapters[1], adapters[2]}), "");
    EXPECT_EQ(ChooseMacAddress({}), "");

    std::string own = GetMac();
    // The real answer depends on the machine, so only its form is checked, and having none is
    // allowed.
    EXPECT_TRUE(own.empty() || std::regex_match(own, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}")))
        << own;
}

}  // namespace

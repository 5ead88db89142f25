/*
 * Exercises the Registry class against registries kept in folders, so that keys and values can
 * also be checked as files. The tests write through one object and read back through the same or a
 * second one, and pin the size limits of reads and what a failure leaves behind. CreateKey, Read
 * and Write answer 1 for success, while Open gives an error code where ERROR_SUCCESS means
 * success.
 */
#include "keystone/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/isolatedhome.h"
#include "support/scratchdir.h"
#include "win/errors.h"

namespace {

// With no data buffer the query reports only the stored size, in bytes and with the terminator.
DWORD StoredSize(HKEY key, const wchar_t* name) {
    DWORD size = 0;
    EXPECT_EQ(win::RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    return size;
}

TEST(KeystoneRegistry, TextsUpTo200BytesRead) {
    IsolatedHome home;
    Registry writer(HKEY_CURRENT_USER);
    ASSERT_EQ(writer.CreateKey(L"Software\\Pictrans"), 1);
    std::wstring ninetyNine(98, L'a');
    ninetyNine += L"\U0001F600";  // two UTF-16 units: 100 in all, 202 bytes
    EXPECT_EQ(writer.Write(L"three", L"abc"), 1);
    // The longest text that reads back: 99 units and the terminator make 100 units of two bytes,
    // 200 in all. The next one has 100 units, so 202 bytes, and its read fails although its write
    // succeeds.
    EXPECT_EQ(writer.Write(L"max", std::wstring(99, L'b').c_str()), 1);
    EXPECT_EQ(writer.Write(L"over", std::wstring(100, L'c').c_str()), 1);
    EXPECT_EQ(writer.Write(L"pair", ninetyNine.c_str()), 1);
    writer.Close();

    Registry reader(HKEY_CURRENT_USER);
    // Key names ignore case: this is the key created above.
    ASSERT_EQ(reader.Open(L"software\\PICTRANS"), ERROR_SUCCESS);
    wchar_t text[260];
    ASSERT_EQ(reader.Read(L"three", text), 1);
    EXPECT_STREQ(text, L"abc");
    ASSERT_EQ(reader.Read(L"max", text), 1);
    EXPECT_EQ(std::wstring(text), std::wstring(99, L'b'));
    EXPECT_EQ(reader.Read(L"over", text), 0);
    EXPECT_EQ(reader.Read(L"pair", text), 0);
    EXPECT_EQ(reader.Read(L"missing", text), 0);
}

TEST(KeystoneRegistry, NumbersAndTheirFailures) {
    IsolatedHome home;
    Registry key(HKEY_CURRENT_USER);
    ASSERT_EQ(key.CreateKey(L"Software\\Numbers"), 1);
    // Created keys go with the session.
    EXPECT_TRUE(std::filesystem::exists(home.runtime() + "/pictrans/registry/software/numbers"));
    EXPECT_EQ(key.Write(L"int", -5), 1);
    // Only the low 32 bits are stored, so this reads back as 0xFFFFFFFF.
    EXPECT_EQ(key.Write(L"ulong", 0x1FFFFFFFFUL), 1);
    EXPECT_EQ(key.Write(L"a", L"a"), 1);
    int i = 0;
    unsigned long u = 0;
    EXPECT_EQ(key.Read(L"int", &i), 1);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(key.Read(L"ulong", &u), 1);
    EXPECT_EQ(u, 0xFFFFFFFFUL);
    // Four bytes whatever the type: "a" and its terminator.
    EXPECT_EQ(key.Read(L"a", &i), 1);
    // The bytes 61 00 00 00, read as a little-endian number.
    EXPECT_EQ(i, 0x61);
    // Marker values: a failed read must leave the caller's variable as it was.
    i = 77;
    u = 78;
    EXPECT_EQ(key.Read(L"missing", &i), 0);
    EXPECT_EQ(key.Read(L"missing", &u), 0);
    EXPECT_EQ(i, 77);
    EXPECT_EQ(u, 78UL);
    EXPECT_EQ(key.Write(L"long", L"longer than four bytes"), 1);
    EXPECT_EQ(key.Read(L"long", &i), 0);
    EXPECT_EQ(i, 77);
}

TEST(KeystoneRegistry, CreateKeyOnTheMachineRootMakesAVolatileKey) {
    IsolatedHome home;
    ScratchDir machine;
    // The first folder takes lasting keys, the second volatile ones; the checks below find the new
    // key only in the second.
    win::SetMachineRegistryFolder(machine.path() + "registry", machine.path() + "run");
    Registry key;  // on HKEY_LOCAL_MACHINE
    ASSERT_EQ(key.CreateKey(L"Software\\Pictrans"), 1);
    EXPECT_EQ(key.Write(L"PackageName", L"pkg-44"), 1);
    EXPECT_TRUE(std::filesystem::exists(machine.path() + "run/software/pictrans/.values"));
    EXPECT_FALSE(std::filesystem::exists(machine.path() + "registry/software/pictrans"));
    Registry reader;
    ASSERT_EQ(reader.Open(L"Software\\Pictrans"), ERROR_SUCCESS);
    wchar_t text[101];
    ASSERT_EQ(reader.Read(L"PackageName", text), 1);
    EXPECT_STREQ(text, L"pkg-44");
}

TEST(KeystoneRegistry, WritesDeletesAndWhatCannotBeDone) {
    IsolatedHome home;
    Registry key(HKEY_CURRENT_USER);
    ASSERT_EQ(key.CreateKey(L"Software\\Values"), 1);
    EXPECT_EQ(key.Write(L"three", L"abc"), 1);
    HKEY direct = nullptr;
    ASSERT_EQ(
        win::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Values", 0, KEY_ALL_ACCESS, &direct),
        ERROR_SUCCESS);
    // Three letters and the terminator, two bytes each.
    EXPECT_EQ(StoredSize(direct, L"three"), 8u);
    EXPECT_EQ(key.Write(L"other", L"x"), 1);
    // Given the name of a value under the handle, it removes that value; the second call finds
    // nothing and gives 0.
    EXPECT_EQ(key.DeleteKey(direct, L"other"), 1);
    EXPECT_EQ(key.DeleteKey(direct, L"other"), 0);
    EXPECT_EQ(key.DeleteValue(L"three"), 1);
    EXPECT_EQ(key.DeleteValue(L"three"), 0);
    win::RegCloseKey(direct);

    EXPECT_EQ(key.SaveKey(L"/tmp/backup"), 0);
    EXPECT_EQ(key.RestoreKey(L"/tmp/backup"), 0);

    Registry readOnly(HKEY_CURRENT_USER);
    ASSERT_EQ(readOnly.Open(L"Software\\Values"), ERROR_SUCCESS);
    // Open gives a key that can't be written through, unlike CreateKey.
    EXPECT_EQ(readOnly.Write(L"x", L"y"), 0);
    readOnly.Close();
    readOnly.Close();  // nothing is closed twice

    // A failed open keeps the root.
    Registry missing;
    EXPECT_EQ(missing.Open(L"Software\\NoSuchKey\\Anywhere"),
              static_cast<long>(ERROR_FILE_NOT_FOUND));
}

}  // namespace

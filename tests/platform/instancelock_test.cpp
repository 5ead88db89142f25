#include "win/instancelock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/scratchdir.h"

TEST(InstanceLock, OneHolderPerUserUntilItEnds) {
    ScratchDir runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    {
        win::InstanceLock first(L"PICTRANS201910121503");
        EXPECT_TRUE(first.IsHeld());
        EXPECT_FALSE(first.AlreadyExists());
        EXPECT_TRUE(std::filesystem::exists(runtime.file("PICTRANS201910121503.lock")));
        win::InstanceLock second(L"PICTRANS201910121503");
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(second.AlreadyExists());
        win::InstanceLock other(L"OTHER");
        EXPECT_TRUE(other.IsHeld());
    }
    win::InstanceLock again(L"PICTRANS201910121503");
    EXPECT_TRUE(again.IsHeld());
    // A name that would leave the folder is no lock at all.
    win::InstanceLock escape(L"../x");
    EXPECT_FALSE(escape.IsHeld());
    EXPECT_FALSE(escape.AlreadyExists());
}

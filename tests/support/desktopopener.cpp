/*
 * Writes a shell script named xdg-open into the home's bin folder and puts that folder first on
 * PATH. The script leaves its arguments in a record file, which Opened waits for and removes,
 * while Ran only looks whether it is there.
 */
#include "support/desktopopener.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/scratchdir.h"

DesktopOpener::DesktopOpener(IsolatedHome& home) : m_record(home.home() + "opened") {
    const std::string bin = home.home() + "bin";
    mkdir(bin.c_str(), 0700);
    const std::string script = bin + "/xdg-open";
    // Renamed into place whole, so that a reader never sees half of it.
    EXPECT_TRUE(WriteFile(script,
                          "#!/bin/sh\nprintf '%s' \"$*\" > \"$0.part\"\n"
                          "mv \"$0.part\" \"" +
                              m_record + "\"\n"));
    chmod(script.c_str(), 0700);
    home.Set("PATH", bin + ":" + std::getenv("PATH"));
}

std::string DesktopOpener::Opened() {
    for (int i = 0; i < 1000 && !std::filesystem::exists(m_record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = ReadFile(m_record);
    // Removed so that the next call waits for a new record instead of returning this one again.
    std::filesystem::remove(m_record);
    return text;
}

bool DesktopOpener::Ran() const { return std::filesystem::exists(m_record); }

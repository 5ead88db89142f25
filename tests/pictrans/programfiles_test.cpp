// The program and its shared libraries as the build leaves them in its
// folder: started from any folder, they look for libraries only in folders
// named outright or in their own, never in the folder they are started
// from, which may be a shared one that another user writes.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/elfdynamic.h"

namespace {

// The build puts the program and its libraries beside the test programs.
std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

TEST(ProgramFilesTest, NoRunPathNamesTheWorkingFolder) {
    std::vector<std::filesystem::path> files{BuildFolder() / "pictrans"};
    for (const auto& entry : std::filesystem::directory_iterator(BuildFolder())) {
        const std::string name = entry.path().filename();
        if (entry.is_regular_file() && name.starts_with("lib") && name.ends_with(".so"))
            files.push_back(entry.path());
    }
    for (const char* ours : {"libwinport.so", "libkeystone.so", "libnetwork.so"})
        EXPECT_NE(std::find(files.begin(), files.end(), BuildFolder() / ours), files.end()) << ours;
    for (const std::filesystem::path& file : files) {
        const std::optional<DynamicSection> dynamic = ReadDynamicSection(file);
        ASSERT_TRUE(dynamic && !dynamic->needed.empty()) << "no dynamic section read from " << file;
        for (const std::string& runPath : dynamic->runPaths)
            EXPECT_EQ(WorkingFolderEntries(runPath), std::vector<std::string>{})
                << file << " has the run path \"" << runPath << "\"";
    }
}

}  // namespace

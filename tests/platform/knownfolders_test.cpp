/*
 * Points the XDG variables and user-dirs.dirs of an isolated home at different values and checks
 * which folders the lookups return. The environment and the file are changed between calls within
 * one process, so the lookups have to read them anew each time.
 */
#include "win/knownfolders.h"

#include <gtest/gtest.h>

#include "support/isolatedhome.h"
#include "win/text.h"

namespace {

TEST(KnownFolders, DocumentsAsXdgUserDirAnswers) {
    IsolatedHome env;
    // home() ends in a slash; it is cut off so that "/Documents" can be appended and "$HOME" alone
    // compares equal.
    std::string home = env.home().substr(0, env.home().size() - 1);
    std::string dirs = env.config() + "/user-dirs.dirs";
    struct Case {
        std::string file;
        std::string documents;
    } cases[] = {
        {"", home + "/Documents"},  // no file
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/文档\"\n", home + "/文档"},
        {"# comment\n  XDG_DOCUMENTS_DIR=\"/data/my \\\"docs\\\"\"\n", "/data/my \"docs\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", home + "/b"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", home + "/Documents"},
    };
    for (const auto& c : cases) {
        // The case without a file must stay first: later cases overwrite the same file and none
        // removes it.
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteFile(dirs, c.file));
        }
        EXPECT_EQ(win::ToUtf8(win::DocumentsFolder()), c.documents) << c.file;
    }
}

TEST(KnownFolders, XdgFoldersFallBackToTheHome) {
    IsolatedHome env;
    std::string home = env.home().substr(0, env.home().size() - 1);
    // A relative path counts as unset, so the default below the home is used.
    env.Set("XDG_CONFIG_HOME", "relative");
    env.Set("XDG_DATA_HOME", std::nullopt);
    env.Set("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(win::ConfigHome(), home + "/.config");
    EXPECT_EQ(win::CommonDocumentsFolder(), win::FromUtf8(home + "/.local/share"));
    EXPECT_EQ(win::RuntimeDir(), "");
    // The trailing slash is dropped from the answer.
    env.Set("XDG_DATA_HOME", "/srv/data/");
    EXPECT_EQ(win::DataHome(), "/srv/data");
    // Without $HOME, the account's home folder.
    env.Set("HOME", std::nullopt);
    EXPECT_FALSE(win::HomeFolder().empty());
}

}  // namespace

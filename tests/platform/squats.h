// What another local user may have put at the private temporary folder's
// fixed name before the user's first start, and what stands for it in a
// test that cannot act as another user: each makes the program refuse the
// name. Shared by the temporary folder's and the instance lock's tests.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/scratchdir.h"

struct Squat {
    const char* what;
    void (*make)(const std::string& at);
};

// The fixed name in the current $TMPDIR, without a trailing "/".
inline std::string FixedTempName(const std::string& tmpdir) {
    return tmpdir + "/pictrans-" + std::to_string(geteuid());
}

// Squats any user can make. A link that points to a folder of the user's
// own is what a stranger can make too: ~/.ssh is one.
inline const std::vector<Squat>& AnyUserSquats() {
    static const std::vector<Squat> squats = {
        {"a plain file", [](const std::string& at) { WriteFile(at, ""); }},
        {"a link to a folder of ours",
         [](const std::string& at) {
             mkdir((at + ".d").c_str(), 0700);
             symlink((at + ".d").c_str(), at.c_str());
         }},
        {"a folder that everyone may write",
         [](const std::string& at) {
             mkdir(at.c_str(), 0700);
             chmod(at.c_str(), 0777);
         }},
        {"a folder of ours that the group may enter",
         [](const std::string& at) {
             mkdir(at.c_str(), 0700);
             chmod(at.c_str(), 0750);
         }},
    };
    return squats;
}

// The squat itself: a folder that everyone may write, owned by another user
// (nobody). Only root can make it.
constexpr uid_t kNobody = 65534;
inline bool SquatAsNobody(const std::string& at) {
    return mkdir(at.c_str(), 0700) == 0 && chmod(at.c_str(), 0777) == 0 &&
           chown(at.c_str(), kNobody, kNobody) == 0;
}

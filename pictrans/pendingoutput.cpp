/*
 * Collects a conversion's finished files and gives them their final names as one set. Add readies
 * each file first, so that Place has only names left to give; the order of the Add calls sets the
 * page numbers. Place works through candidate names and hands each set that looks free to PlaceAs,
 * which names the files one by one and undoes its work when one fails. A file may thus be named
 * and unnamed several times before a set holds.
 */
#include "pictrans/pendingoutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/filehelpers.h"
#include "common/pathsplit.h"
#include "win/placefile.h"
#include "win/text.h"

namespace {

// "x (9999).jpg" is the last name tried.
constexpr int kMaxNumber = 9999;

std::string Utf8(const CDuiString& path) { return win::ToUtf8(path.str()); }

// The path with text put between its name's stem and extension.
CDuiString WithStemSuffix(const CDuiString& path, const std::wstring& suffix) {
    // Only the name is searched for a dot, so one in a folder's name does no harm. The last dot
    // counts: "a.b.jpg" with "-0" becomes "a.b-0.jpg", and "a" becomes "a-0".
    const CDuiString name = FileNameOf(path);
    const int dot = name.ReverseFind(L'.');
    return FolderOf(path) +
           (dot < 0 ? name + suffix.c_str() : name.Left(dot) + suffix.c_str() + name.Mid(dot));
}

// A rename cannot cross file systems, so Add asks this first. A path that stat cannot read counts
// as lying elsewhere, which sends Add to the copying branch.
bool SameFileSystem(const std::string& file, const std::string& folder) {
    struct stat a {
    }, b{};
    return stat(file.c_str(), &a) == 0 && stat(folder.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}

// A file the rules let go; never a folder, which could not be put back
// from aside as a whole.
bool Replaceable(const CDuiString& name, const OutputRules& rules) {
    // The match is on the exact text of the path, so a rule must spell a name as PageFileOf and
    // NumberedName build it.
    return rules.replaceable.count(name.str()) && !IsDirectory(name);
}

}  // namespace

CDuiString PageFileOf(const CDuiString& output, size_t page) {
    return WithStemSuffix(output, L"-" + std::to_wstring(page));
}

CDuiString NumberedName(const CDuiString& output, int n) {
    return WithStemSuffix(output, L" (" + std::to_wstring(n) + L")");
}

std::vector<CDuiString> OutputFiles::Names() const {
    if (Empty()) return {};
    if (pages == 0) return {path};
    std::vector<CDuiString> names;
    for (size_t page = 0; page < pages; ++page) names.push_back(PageFileOf(path, page));
    return names;
}

CDuiString OutputFiles::First() const { return pages == 0 ? path : PageFileOf(path, 0); }

// A finished file on the output's file system: the file itself where it
// lies there already, else its copy, unnamed in the output's folder until
// it is placed.
struct PendingOutput::File {
    std::string path;
    std::unique_ptr<win::PendingFile> copy;

    // PlaceAs reads errno straight after a false return, so nothing here may overwrite it.
    bool Name(const std::string& name) {
        return copy ? copy->LinkAs(name) : win::RenameNoReplace(path, name);
    }
    // Undoes Name. Place may try the same files again under the next number, so each must be back
    // where Name finds it.
    void Unname(const std::string& name) {
        if (copy)
            copy->Unname(name);
        else
            std::rename(name.c_str(), path.c_str());
    }
};

PendingOutput::PendingOutput(const CDuiString& output) : m_output(output) {}

// Defined here because the header only declares File, and the vector's unique_ptr needs the
// complete type to delete it.
PendingOutput::~PendingOutput() = default;

bool PendingOutput::Add(const CDuiString& file) {
    auto entry = std::make_unique<File>();
    entry->path = Utf8(file);
    const std::string target = Utf8(m_output);
    if (SameFileSystem(entry->path, Utf8(FolderOf(m_output)))) {
        // A renamed file keeps its mode, so it gets that of a new file now.
        if (chmod(entry->path.c_str(), win::NewFileMode()) != 0) return false;
    } else {
        win::UniqueFd in(open(entry->path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        entry->copy = std::make_unique<win::PendingFile>(target);
        if (!in || !*entry->copy || !win::CopyFileData(in.get(), entry->copy->fd())) return false;
    }
    // Reached only on success: a failed Add leaves the count and the page numbers as they were.
    m_files.push_back(std::move(entry));
    return true;
}

PendingOutput::Result PendingOutput::Place(bool asPages, const OutputRules& rules,
                                           OutputFiles& placed) {
    placed = {};
    if (m_files.empty()) return Result::Failed;
    // One file without asPages gives 0 and takes the output's own name; one with asPages gives 1
    // and becomes page 0; three files always give 3.
    const size_t pages = asPages || m_files.size() > 1 ? m_files.size() : 0;
    const auto held = [&](const CDuiString& name) {
        return NameTaken(name) && !Replaceable(name, rules);
    };
    for (int n = 0; n <= kMaxNumber; ++n) {
        const OutputFiles names{n == 0 ? m_output : NumberedName(m_output, n), pages};
        std::vector<CDuiString> looked = names.Names();
        if (rules.nextFreeName) {
            looked.push_back(names.path);
            looked.push_back(PageFileOf(names.path, 0));
        }
        // PlaceAs can still answer Taken when a file appears after this look; the loop then goes
        // on to the next number.
        Result result =
            std::any_of(looked.begin(), looked.end(), held) ? Result::Taken : PlaceAs(names, rules);
        if (result == Result::Placed) placed = names;
        if (result != Result::Taken || !rules.nextFreeName) return result;
    }
    return Result::Taken;
}

PendingOutput::Result PendingOutput::PlaceAs(const OutputFiles& names, const OutputRules& rules) {
    // There is one target for each entry of m_files, so one index serves both.
    const std::vector<CDuiString> targets = names.Names();
    std::vector<std::string> asides(targets.size());
    Result result = Result::Placed;
    size_t placed = 0;
    for (; placed < targets.size(); ++placed) {
        const std::string target = Utf8(targets[placed]);
        // What may be replaced waits aside until the whole set is in: back
        // when the set fails, deleted when it is placed.
        if (NameTaken(targets[placed])) {
            if (!Replaceable(targets[placed], rules)) {
                result = Result::Taken;
                break;
            }
            if (!win::MoveAside(target, asides[placed])) {
                result = Result::Failed;
                break;
            }
        }
        if (!m_files[placed]->Name(target)) {
            // Something took the name since it was looked at.
            result = errno == EEXIST ? Result::Taken : Result::Failed;
            // The loop below undoes only the pages before this one, so this page's old file goes
            // back here.
            if (!asides[placed].empty()) std::rename(asides[placed].c_str(), target.c_str());
            break;
        }
    }
    if (result == Result::Placed) {
        for (const std::string& aside : asides)
            if (!aside.empty()) unlink(aside.c_str());
        return result;
    }
    for (size_t page = 0; page < placed; ++page) {
        const std::string target = Utf8(targets[page]);
        // The new file must leave the name before the old one returns to it; the other way round,
        // the old file would be moved away.
        m_files[page]->Unname(target);
        if (!asides[page].empty()) std::rename(asides[page].c_str(), target.c_str());
    }
    return result;
}

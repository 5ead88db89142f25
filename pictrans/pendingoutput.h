// Where a conversion's files go: one file under the output path, or, for a
// source of several pictures, page files named after it. The finished files
// wait on the output's file system until they are put in place together,
// under names that hold nothing the caller may not replace.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// Where a multi-picture source's picture `page` (from 0) lands when it is
// converted to output: "<stem>-<page>.<ext>", as ImageMagick names them.
CDuiString PageFileOf(const CDuiString& output, size_t page);

// The output's n-th other name, for when its own is taken: "<stem> (<n>).<ext>".
CDuiString NumberedName(const CDuiString& output, int n);

// The files that one conversion wrote under an output path.
struct OutputFiles {
    CDuiString path;   // empty when nothing was written
    size_t pages = 0;  // 0: one file at path; else that many page files

    bool Empty() const { return path.IsEmpty(); }
    // Every file, in page order; none when empty.
    std::vector<CDuiString> Names() const;
    // The file that stands for the output: the path, or the first page file.
    CDuiString First() const;
};

// What placing may do to the files it finds under the output's names.
struct OutputRules {
    // Files that may be replaced.
    std::set<std::wstring> replaceable;
    // Where other files hold the names, the next free name ("x (1).jpg",
    // "x (2).jpg", ...) rather than none. A name counts as held then also
    // where its first page file or, for a set, the name itself is there, so
    // that two outputs never go by one name.
    bool nextFreeName = false;
};

// The finished files of one conversion, in page order, until they are put
// in place all together or not at all.
class PendingOutput {
public:
    enum class Result { Placed, Taken, Failed };

    explicit PendingOutput(const CDuiString& output);
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput();

    // Takes a finished file (in the process's work folder) as the next page:
    // onto the output's file system, so that placing needs no more room
    // there (copied where it lies on another one, moved when it is placed).
    // False when that fails, the disk being full for example.
    bool Add(const CDuiString& file);
    size_t Count() const { return m_files.size(); }

    // Puts the files in place: one file at the output path, or, with
    // asPages or several files, page files. A held name is replaced only
    // where the rules let it be; a file that appears meanwhile never is.
    // Taken when the names are held and the rules allow no other;
    // Failed when a step fails. Either way no file of the set stays in
    // place and every replaced file is back under its name.
    Result Place(bool asPages, const OutputRules& rules, OutputFiles& placed);

private:
    struct File;
    Result PlaceAs(const OutputFiles& names, const OutputRules& rules);

    CDuiString m_output;
    std::vector<std::unique_ptr<File>> m_files;
};

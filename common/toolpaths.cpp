/*
 * Builds paths from the program's folder or the user's private temporary folder, and writes short
 * texts to one params file. Some getters also create the folder they name, so calling them changes
 * the disk. The unique-name functions count upwards until a candidate is free, but create no file.
 * Both params writers go through one helper, which gets its path as bytes from the converter near
 * the end.
 */
#include "common/toolpaths.h"

#include <sys/stat.h>

#include <cstring>

#include "common/filehelpers.h"
#include "common/pathsplit.h"
#include "win/handles.h"
#include "win/msgbox.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

constexpr const wchar_t* kToolsFolder = L"tools/";
constexpr const wchar_t* kHelperTool = L"ffprobe";
constexpr const wchar_t* kQlvWorkFolder = L"qlvwork";
constexpr const wchar_t* kQlvTempFolder = L"qlvtmp";
constexpr const wchar_t* kBmpTempFolder = L"tmtbmp";
constexpr size_t kParamsTextLimit = 260;

void MakeFolder(const CDuiString& path, mode_t mode) {
    // The result is ignored: on later calls the folder already exists, and any other failure shows
    // when the path is used.
    mkdir(win::ToUtf8(path.str()).c_str(), mode);
}

int WriteParams(const CDuiString& text, const char* mode, bool leadingNewline) {
    char pathBuf[MAX_PATH];
    if (!GetParamsDataPathA(pathBuf, MAX_PATH)) return -1;
    // Opening comes before the check for empty text, so an empty text still truncates the file in
    // "wb" mode, while "ab" leaves its content alone.
    win::UniqueFile f(std::fopen(pathBuf, mode));
    if (!f) return -1;
    std::string narrow = win::ToUtf8(text.str());
    if (narrow.size() > kParamsTextLimit - 1) narrow.resize(kParamsTextLimit - 1);
    if (!narrow.empty()) {
        if (leadingNewline) std::fputs("\r\n", f.get());
        std::fwrite(narrow.data(), 1, narrow.size(), f.get());
    }
    return 0;
}

}  // namespace

CDuiString GetToolsDir() { return GetExeDir() + kToolsFolder; }

CDuiString GetParamsDataPath() { return GetToolsDir() + L"params.data"; }

CDuiString GetParamsJpgPath() { return GetToolsDir() + L"params.jpg"; }

CDuiString GetHelperToolPath() { return GetToolsDir() + kHelperTool; }

CDuiString GetTubeswapPath() { return GetExeDir() + L"qlv/Tubeswap"; }

CDuiString GetQlvWorkDir() {
    CDuiString dir = GetExeDir() + kQlvWorkFolder + L"/";
    MakeFolder(dir, 0755);
    return dir;
}

int RemoveQlvWorkDir() {
    CDuiString dir = GetQlvWorkDir();
    if (dir.Find(kQlvWorkFolder) < 0) return 1;
    // Stops the delete for a path close to the root: "/app/qlvwork/" has 13 characters and gives
    // 3, "/opt/app/qlvwork/" has 17 and is deleted.
    if (dir.GetLength() <= 16) return 3;
    DeleteFolder(dir);
    return 0;
}

CDuiString GetQlvOutputPath(const CDuiString& src, bool withoutExtension) {
    // Keeping the extension gives "a.mkv" and "a.avi" different outputs; without it both become
    // "a.mp4".
    if (!withoutExtension) return GetQlvWorkDir() + FileNameOf(src) + L".mp4";
    CDuiString stem, ext, dir;
    SplitPath(src, stem, ext, dir);
    return GetQlvWorkDir() + stem + L".mp4";
}

CDuiString GetQlvTempPath(const CDuiString& src) {
    CDuiString folder = CDuiString(win::PrivateTempDir()) + kQlvTempFolder;
    MakeFolder(folder, 0700);
    CDuiString stem, ext, dir;
    SplitPath(src, stem, ext, dir);
    stem.Replace(L" ", L"");
    return folder + L"/" + stem;
}

CDuiString MakeTempBmpPath() {
    CDuiString folder = CDuiString(win::PrivateTempDir()) + kBmpTempFolder;
    MakeFolder(folder, 0700);
    for (int n = 1;; ++n) {
        CDuiString candidate;
        candidate.Format(L"%ls/tmttmp%d.bmp", folder.GetData(), n);
        // The caller creates the file; until then another call returns the same name.
        if (!NameTaken(candidate)) return candidate;
    }
}

CDuiString MakeUniqueTempName(const CDuiString& src) {
    CDuiString stem, ext, dir;
    SplitPath(src, stem, ext, dir);
    for (int n = 1;; ++n) {
        CDuiString candidate = dir + L"tmppmttmp";
        if (n > 1) {
            CDuiString number;
            number.Format(L"%d", n);
            candidate += number;
        }
        if (!ext.IsEmpty()) candidate += L"." + ext;
        if (!NameTaken(candidate)) return candidate;
    }
}

CDuiString GetSystemDriveLetter() { return CDuiString(L"/"); }

CDuiString GetNextDriveLetter() { return CDuiString(L"/"); }

char* GetParamsDataPathA(char* buffer, int length) {
    CDuiString path = GetParamsDataPath();
    if (path.GetLength() >= length) {
        win::MessageBoxW(nullptr, L"目录长度过长", L"", MB_OK);
        return nullptr;
    }
    std::memset(buffer, 0, static_cast<size_t>(length));
    std::string narrow = win::ToUtf8(path.str());
    // The first check counted characters, this one counts UTF-8 bytes: 100 Chinese characters pass
    // a length of 260 but need 300 bytes. The cleared buffer is returned here, not null, so
    // WriteParams fails only at fopen.
    if (narrow.size() >= static_cast<size_t>(length)) {
        win::MessageBoxW(nullptr, L"多字节转换失败", L"", MB_OK);
        return buffer;
    }
    std::memcpy(buffer, narrow.data(), narrow.size());
    return buffer;
}

int AppendParamsLine(CDuiString text) { return WriteParams(text, "ab", true); }

int WriteParamsData(CDuiString text) { return WriteParams(text, "wb", false); }

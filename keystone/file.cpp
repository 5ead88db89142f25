/*
 * Answers questions about paths by cutting their text, and about files by asking the system, with
 * wide paths converted to UTF-8 first. The members work on the stored path, mostly through the
 * static functions of the same name, which can be used without an object. Opening goes to the
 * desktop, and choosing goes to the dialogs registered in filedialogs.h.
 */
#include "keystone/file.h"

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "keystone/filedialogs.h"
#include "win/findfile.h"
#include "win/module.h"
#include "win/shell.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

// Indexed by FileType, so the order must follow the enum, with the empty text last for NONE.
const wchar_t* const kFileTypeTexts[] = {
    L"pdf", L"doc", L"docx", L"rtf", L"xls",  L"xlsx", L"ppt", L"pptx", L"txt", L"png",
    L"jpg", L"bmp", L"ico",  L"gif", L"exif", L"tiff", L"wmf", L"emf",  L"",
};

std::string Narrow(const std::wstring& path) { return win::ToUtf8(path); }

}  // namespace

File::File() = default;
File::File(const std::wstring& path) : m_path(path) {}
File::File(const File& other) : m_path(other.m_path) {}
// A const source cannot be moved from, so this copies the path and leaves the source as it was.
File::File(const File&& other) : m_path(other.m_path) {}

File& File::operator=(const File& other) {
    if (this != &other) m_path = other.m_path;
    return *this;
}

File::~File() = default;

void File::Path(const std::wstring& path) { m_path = path; }
const std::wstring& File::Path() const { return m_path; }
std::wstring File::Name() { return Name(m_path); }
int File::BytesSize() { return BytesSize(m_path); }
// "/a/b.txt" renamed to "c.txt" becomes "/a/c.txt".
void File::Rename(const std::wstring& name) { m_path = Directory(m_path) + L"/" + name; }

std::wstring File::Basename(const std::wstring& path) {
    // Unsigned positions, so that a missing "/" starts at 0 and a "." that
    // is missing or lies in the folder part reaches to the end.
    size_t slash = path.rfind(L'/');
    size_t dot = path.rfind(L'.');
    // "/a/x.txt" has its slash at 2 and its dot at 4: one character from 3, "x". For "/a.b/c" the
    // length 2 - 4 - 1 wraps to a huge number, and substr stops at the end with "c".
    return path.substr(slash + 1, dot - slash - 1);
}

int File::BytesSize(const std::wstring& path) {
    struct stat st {};
    if (stat(Narrow(path).c_str(), &st) != 0 || st.st_size > INT_MAX) return -1;
    return static_cast<int>(st.st_size);
}

std::wstring File::ChooseDirectory(HWND owner) {
    auto dialogs = GetFileDialogs();
    return dialogs ? dialogs->ChooseDirectory(owner) : std::wstring();
}

int File::CountFileInDir(const std::wstring& pattern) {
    // "." and ".." make a search of an empty folder succeed: it counts 0.
    auto entries = win::FindFiles(pattern, win::DotEntries::Yield);
    if (entries.empty()) return -1;
    int count = 0;
    for (const auto& entry : entries)
        if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    return count;
}

bool File::CreateDeepDirectory(const std::wstring& path) {
    std::string p = Narrow(path);
    // A level that cannot be made is passed over; the final test decides.
    for (size_t slash = p.find('/', 1); slash != std::string::npos; slash = p.find('/', slash + 1))
        mkdir(p.substr(0, slash).c_str(), 0777);
    if (!p.empty()) mkdir(p.c_str(), 0777);
    return Exist(path);
}

std::wstring File::Directory(const std::wstring& path) {
    std::wstring full = path.empty() ? FullPath() : path;
    size_t slash = full.rfind(L'/');
    // A file directly under the root, such as "/x", gives empty text, just as a name without "/"
    // does.
    return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash);
}

bool File::Exist(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && stat(Narrow(path).c_str(), &st) == 0;
}

std::wstring File::Extension(const std::wstring& path) {
    size_t dot = path.rfind(L'.');
    std::wstring ext = dot == std::wstring::npos ? path : path.substr(dot + 1);
    // Only ASCII letters are lowered, whatever the locale: "a.JPG" gives "jpg".
    for (wchar_t& c : ext)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return ext;
}

std::wstring File::FileTypeToString(FileType type) {
    auto index = static_cast<int>(type);
    if (index < PDF || index > NONE) throw std::logic_error("unimplemented");
    return kFileTypeTexts[index];
}

std::wstring File::FullPath() { return win::GetModuleFileName(); }

// Without a "/", rfind gives npos, and npos + 1 wraps to 0: the whole text is the name.
std::wstring File::Name(const std::wstring& path) { return path.substr(path.rfind(L'/') + 1); }

bool File::OpenDirAndSelectFile(const std::wstring& path) {
    if (!Exist(path)) return false;
    if (win::ShowItemInFileManager(path)) return true;
    std::error_code ec;
    // A bare "x.txt" has no folder part, so it is first completed with the current directory.
    std::wstring absolute = win::FromUtf8(std::filesystem::absolute(Narrow(path), ec).string());
    std::wstring folder = Directory(absolute);
    // The folder of "/x.txt" is empty text and stands for the root. Results up to 32 are error
    // values.
    return win::OpenWithDefaultApplication(folder.empty() ? L"/" : folder) > 32;
}

HINSTANCE File::OpenFileBySystem(const std::wstring& path) {
    // The handle is only a number to compare with 32; it refers to no object.
    return reinterpret_cast<HINSTANCE>(win::OpenWithDefaultApplication(path));
}

std::wstring File::SelectMultiFiles(HWND owner, const std::wstring&, const wchar_t* filter,
                                    int filterIndex) {
    // This copy of the pointer keeps the dialogs alive while one is open, even if others are
    // registered meanwhile.
    auto dialogs = GetFileDialogs();
    if (!dialogs) return {};
    auto filters = ParseFileFilter(filter);
    std::wstring result;
    for (const auto& file :
         dialogs->SelectFiles(owner, filters, FilterPosition(filterIndex, filters.size())))
        if (!file.empty() && file.find(L'\n') == std::wstring::npos) result += file + L"\n";
    return result;
}

std::wstring File::TempPath() { return win::PrivateTempDir(); }

// One path, and operations on paths, files, folders, the desktop's opener
// and the file dialogs. Paths use "/"; every search for "/" or "." takes the
// last one in the whole text.
#pragma once

#include <string>

#include "keystone/export.h"
#include "win/wintypes.h"

class KEYSTONE_API File {
public:
    enum FileType {
        PDF = 0,
        DOC,
        DOCX,
        RTF,
        XLS,
        XLSX,
        PPT,
        PPTX,
        TXT,
        PNG,
        JPG,
        BMP,
        ICO,
        GIF,
        EXIF,
        TIFF,
        WMF,
        EMF,
        NONE,  // the empty text
    };

    File();
    File(const std::wstring& path);
    File(const File& other);
    File(const File&& other);
    File& operator=(const File& other);
    virtual ~File();

    void Path(const std::wstring& path);
    const std::wstring& Path() const;
    std::wstring Name();
    int BytesSize();
    // The path becomes its folder, "/" and `name`; nothing on disk changes.
    void Rename(const std::wstring& name);

    // The file name without folder and extension.
    static std::wstring Basename(const std::wstring& path);
    // -1 when the path cannot be read or its size does not fit an int.
    static int BytesSize(const std::wstring& path);
    // The folder that the user chose in the registered folder dialog, or
    // empty (see filedialogs.h).
    static std::wstring ChooseDirectory(HWND owner);
    // The entries matching a pattern "folder/*.jpg" ("*" and "?" are its
    // only wildcards) that are not folders; -1 when nothing matches, not
    // even "." or "..".
    static int CountFileInDir(const std::wstring& pattern);
    // Makes every missing level; whether the path exists afterwards.
    static bool CreateDeepDirectory(const std::wstring& path);
    // The text before the last "/"; for an empty path, the program's folder.
    static std::wstring Directory(const std::wstring& path);
    static bool Exist(const std::wstring& path);
    // The text after the last ".", A to Z lowered; the whole path when there
    // is no ".".
    static std::wstring Extension(const std::wstring& path);
    // Throws std::exception ("unimplemented") for a value outside the enum.
    static std::wstring FileTypeToString(FileType type);
    // The running program's path.
    static std::wstring FullPath();
    static std::wstring Name(const std::wstring& path);
    // Shows the file selected in the file manager, else opens its folder.
    static bool OpenDirAndSelectFile(const std::wstring& path);
    // Opens a file, folder or URL with the desktop's default application:
    // above 32 when it started, else a ShellExecuteW error value.
    static HINSTANCE OpenFileBySystem(const std::wstring& path);
    // One full path per chosen file, each ended by "\n" (a file whose name
    // holds a line feed cannot be told apart and is left out), or empty.
    // `text` has no effect; `filter` and `filterIndex` are those of
    // GetOpenFileNameW.
    static std::wstring SelectMultiFiles(HWND owner, const std::wstring& text,
                                         const wchar_t* filter, int filterIndex);
    // The user's private temporary folder, ending in "/".
    static std::wstring TempPath();

private:
    std::wstring m_path;
};

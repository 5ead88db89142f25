// LIVP packages (a zip of a still image and a short movie): the images in
// the package are converted one by one to the same output.
#include "common/filehelpers.h"
#include "common/folderlist.h"
#include "common/unzip.h"
#include "pictrans/imageproc.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

constexpr int kNoImage = 1;
constexpr const wchar_t* kWorkPrefix = L"livp-";

void DeleteFileAt(const CDuiString& path) { std::remove(win::ToUtf8(path.str()).c_str()); }

}  // namespace

// The package is unpacked into a fresh folder in the process's work folder,
// removed with everything in it afterwards (or, after a kill, at the next
// start). The result is the last image's
// conversion code, or 1 when the package held no image.
int ImageProc::ConvertLivp(const CDuiString& src, const CDuiString& dst) {
    std::wstring base = win::ProcessTempDir();
    CDuiString work =
        base.empty() ? CDuiString() : CDuiString(win::CreateUniqueFolder(base, kWorkPrefix));
    if (work.IsEmpty()) return kNoImage;
    UnzipFile(src, work);

    DuiLib::CStdPtrArray names;
    ListImageFiles(work + L"*.*", names);
    // Each image goes to the same output: one may replace what the one
    // before it wrote.
    const OutputRules rules = m_outputRules;
    int result = kNoImage;
    for (int i = 0; i < names.GetSize(); ++i) {
        auto* name = static_cast<CDuiString*>(names.GetAt(i));
        CDuiString image = work + *name;
        delete name;
        if (!FileExists(image)) continue;
        result = ConvertImage(image, dst);
        for (const CDuiString& written : m_written.Names())
            m_outputRules.replaceable.insert(written.str());
        DeleteFileAt(image);
    }
    m_outputRules = rules;
    DeleteFolder(work);
    return result;
}

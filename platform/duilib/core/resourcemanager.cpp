/*
 * Turns skin file names into full paths, reads the resource index into shared tables and keeps
 * decoded pictures by path. The index and the pictures both go through ResolvePath, so the
 * resource folder must be set before either is loaded by a relative name. Paint managers turn to
 * the shared tables when their own lack an entry.
 */
#include "duilib/core/resourcemanager.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>

#include "duilib/core/paintmanager.h"

namespace DuiLib {

CResourceManager::CResourceManager() = default;
CResourceManager::~CResourceManager() = default;

CResourceManager* CResourceManager::GetInstance() {
    static CResourceManager instance;
    return &instance;
}

std::wstring CResourceManager::ResolvePath(const std::wstring& raw) const {
    std::wstring file = raw;
    for (wchar_t& c : file)
        if (c == L'\\') c = L'/';
    // Tested after the backslashes are turned. With the folder "/opt/res", "img\a.png" becomes
    // "/opt/res/img/a.png", while "/tmp/a.png" stays as it is.
    if (!file.empty() && file[0] == L'/') return file;
    std::wstring base = CPaintManagerUI::GetResourcePath().str();
    if (!base.empty() && base.back() != L'/' && base.back() != L'\\') base += L'/';
    for (wchar_t& c : base)
        if (c == L'\\') c = L'/';
    return base + file;
}

bool CResourceManager::LoadResource(LPCTSTR xml, LPCTSTR /*type*/) {
    if (!xml || !*xml) return false;
    QByteArray data;
    std::wstring text(xml);
    if (text[0] == L'<') {
        data = QString::fromStdWString(text).toUtf8();
    } else {
        QFile file(QString::fromStdWString(ResolvePath(text)));
        if (!file.open(QIODevice::ReadOnly)) return false;
        data = file.readAll();
    }
    QXmlStreamReader reader(data);
    // Filled apart from m_shared and moved in only after a full parse, so a malformed index leaves
    // the earlier one in force.
    skin::SkinTables tables;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            skin::ReadSkinElement(reader.name().toString().toStdWString(), reader.attributes(), tables);
    }
    if (reader.hasError()) return false;
    m_shared = std::move(tables);
    return true;
}

void CResourceManager::Release() {
    m_shared = {};
    // Ends every picture pointer that GetImage has returned.
    m_images.clear();
}

const QImage* CResourceManager::GetImage(LPCTSTR file) {
    if (!file || !*file) return nullptr;
    std::wstring path = ResolvePath(file);
    // A picture that a window writes at run time (a downloaded photo, a QR
    // code) may change or appear under the same name: it is read again then.
    const QFileInfo info(QString::fromStdWString(path));
    const long long stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    const long long size = info.exists() ? info.size() : -1;
    CachedImage& cached = m_images[path];
    // A missing file has stamp and size -1, the same as a new entry, so the image pointer is what
    // shows a first use. A failed read is kept as a null image and not tried again until the stamp
    // or size changes. Reading again deletes the old picture, so callers should not hold the
    // pointer.
    if (!cached.image || cached.stamp != stamp || cached.size != size) {
        QImageReader reader(QString::fromStdWString(path));
        cached.image = std::make_unique<QImage>(reader.read());
        cached.stamp = stamp;
        cached.size = size;
    }
    return cached.image->isNull() ? nullptr : cached.image.get();
}

}  // namespace DuiLib

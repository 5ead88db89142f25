// The skin's shared resources: res.xml (fonts and per-class default
// attributes for every window) and the pictures, loaded once and kept.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "duilib/core/uidefs.h"
#include "duilib/skin/skinelements.h"

class QImage;

namespace DuiLib {

class CResourceManager {
public:
    static CResourceManager* GetInstance();

    // Reads the resource index (a file under the resource path, or XML
    // text); type is ignored (files only). False when it cannot be read.
    bool LoadResource(LPCTSTR xml, LPCTSTR type = nullptr);
    // Forgets the index and every cached picture.
    void Release();

    // A picture under the resource path (or an absolute path), loaded on
    // first use and again when its file has changed; null when it cannot be
    // read.
    const QImage* GetImage(LPCTSTR file);
    // The full path of a skin file.
    std::wstring ResolvePath(const std::wstring& file) const;

    const skin::SkinTables& Shared() const { return m_shared; }

private:
    CResourceManager();
    ~CResourceManager();

    struct CachedImage {
        std::unique_ptr<QImage> image;
        long long stamp = -1;  // the file's modification time, -1 when missing
        long long size = -1;
    };

    skin::SkinTables m_shared;
    std::map<std::wstring, CachedImage> m_images;
};

}  // namespace DuiLib

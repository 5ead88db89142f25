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
    // first use; null when it cannot be read.
    const QImage* GetImage(LPCTSTR file);
    // The full path of a skin file.
    std::wstring ResolvePath(const std::wstring& file) const;

    const skin::SkinTables& Shared() const { return m_shared; }

private:
    CResourceManager();
    ~CResourceManager();

    skin::SkinTables m_shared;
    std::map<std::wstring, std::unique_ptr<QImage>> m_images;
};

}  // namespace DuiLib

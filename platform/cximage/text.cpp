// Text drawing: not written yet.
#include "cximage/cximage.h"

void CxImage::InitTextInfo(tagCxTextInfo* txt) {
    if (!txt) return;
    *txt = tagCxTextInfo{};
}

long CxImage::DrawStringEx(HDC, long, long, tagCxTextInfo*, bool) { return 0; }

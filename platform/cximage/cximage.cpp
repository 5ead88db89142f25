/*
 * Holds one picture with its format number, quality and density, and leaves the pixel work and the
 * file formats to functions of the cximage namespace. A new image is empty; Load fills it, or a
 * Resample that names it as the target, and Save hands the pixels and settings to the encoder. The
 * methods here assign to what m_pixels points at and not to the pointer itself, so they use it
 * without a null check.
 */
#include "cximage/cximage.h"

#include <sys/stat.h>

#include <algorithm>

#include "cximage/codecs.h"
#include "cximage/ops.h"
#include "cximage/pixels.h"
#include "cximage/savefile.h"
#include "win/text.h"

CxImage::CxImage(DWORD imagetype)
    : m_pixels(std::make_unique<cximage::Pixels>()), m_type(imagetype) {}

CxImage::~CxImage() = default;

bool CxImage::Clear(BYTE bval) {
    if (m_pixels->Empty()) return false;
    std::fill_n(m_pixels->data.get(), m_pixels->Bytes(), bval);
    return true;
}

// Format number, quality and densities outlive the pixels; a later Load replaces all of them but
// the quality.
void CxImage::Destroy() { *m_pixels = cximage::Pixels{}; }

bool CxImage::Load(const wchar_t* filename, DWORD imagetype) {
    if (!filename) return false;
    std::string path = win::ToUtf8(filename);
    // Only regular files: a pipe or a device could block a reader forever.
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    DWORD format = imagetype ? imagetype : cximage::DetectFormat(path);
    cximage::Decoded decoded;
    // Decoding fills a separate object and the members change only after this line, so a failed
    // load leaves the image as it was.
    if (!cximage::DecodeFormat(format, path, decoded)) return false;
    *m_pixels = std::move(decoded.pixels);
    m_type = format;
    // The density describes this picture: one without its own takes the
    // default, not the density of a picture loaded before.
    m_xdpi = decoded.xdpi > 0 ? decoded.xdpi : kDefaultDpi;
    m_ydpi = decoded.ydpi > 0 ? decoded.ydpi : kDefaultDpi;
    return true;
}

bool CxImage::ReadSize(const wchar_t* filename, DWORD& width, DWORD& height, DWORD imagetype) {
    if (!filename) return false;
    std::uint32_t w = 0, h = 0;
    if (!cximage::ReadPictureSize(win::ToUtf8(filename), imagetype, w, h)) return false;
    width = w;
    height = h;
    return true;
}

bool CxImage::StoresAlphaOutsideRgb(const wchar_t* filename) {
    return filename && cximage::StoresAlphaOutsideRgb(win::ToUtf8(filename));
}

bool CxImage::IsValid() const { return !m_pixels->Empty(); }

DWORD CxImage::GetWidth() const { return m_pixels->width; }

DWORD CxImage::GetHeight() const { return m_pixels->height; }

WORD CxImage::GetBpp() const { return static_cast<WORD>(m_pixels->channels * 8); }

bool CxImage::AlphaIsValid() const { return m_pixels->HasAlpha(); }

bool CxImage::GrayScale() {
    if (!IsValid()) return false;
    cximage::ToGray(*m_pixels);
    return true;
}

bool CxImage::Threshold2(BYTE level, bool bDirection, RGBQUAD nBkgndColor, bool bSetAlpha) {
    cximage::Rgb background{nBkgndColor.rgbRed, nBkgndColor.rgbGreen, nBkgndColor.rgbBlue};
    return cximage::Threshold(*m_pixels, level, bDirection, background, bSetAlpha);
}

// nbit is only a threshold: 32 does the same as 24, and a smaller value is refused even for a
// colour picture.
bool CxImage::IncreaseBpp(DWORD nbit) {
    if (!IsValid() || nbit < 24) return false;
    return cximage::GrayToRgb(*m_pixels);
}

bool CxImage::Resample(long newx, long newy, int mode, CxImage* iDst) {
    // The sides are checked while still signed; cast first, -1 would become a huge unsigned size.
    if (!IsValid() || mode != 1 || newx < 1 || newy < 1) return false;
    // The same size counts as false and leaves iDst untouched, so a caller must then go on with
    // this picture.
    if (static_cast<DWORD>(newx) == GetWidth() && static_cast<DWORD>(newy) == GetHeight())
        return false;
    cximage::Pixels scaled;
    if (!cximage::ResampleNearest(*m_pixels, scaled, static_cast<std::uint32_t>(newx),
                                  static_cast<std::uint32_t>(newy)))
        return false;
    CxImage& target = iDst ? *iDst : *this;
    *target.m_pixels = std::move(scaled);
    // Another image also takes over the settings, so that saving it uses the same quality and
    // density.
    if (iDst) {
        iDst->m_type = m_type;
        iDst->m_quality = m_quality;
        iDst->m_xdpi = m_xdpi;
        iDst->m_ydpi = m_ydpi;
    }
    return true;
}

void CxImage::Mix(CxImage& imgsrc2, ImageOpType op, long lXOffset, long lYOffset, bool bMixAlpha) {
    if (op != OpAlphaBlend || !IsValid() || !imgsrc2.IsValid()) return;
    // A colour overlay on a grey picture makes it a colour picture.
    if (m_pixels->channels == 1 && imgsrc2.m_pixels->channels != 1 &&
        !cximage::GrayToRgb(*m_pixels))
        return;
    // Bottom-up offsets turned into top-down ones: base row r (from the top)
    // meets overlay row r + (overlay height - base height) - lYOffset.
    std::int64_t dy = static_cast<std::int64_t>(imgsrc2.GetHeight()) - GetHeight() - lYOffset;
    // For a base 100 rows high, an overlay of 20 and lYOffset -10, dy is 20 - 100 + 10 = -70:
    // overlay row 0 meets base row 70, and 10 rows stay free below. The 64-bit cast lets the
    // difference of the unsigned heights go negative.
    cximage::AlphaBlend(*m_pixels, *imgsrc2.m_pixels, lXOffset, dy, bMixAlpha);
}

bool CxImage::Save(const wchar_t* filename, DWORD imagetype) {
    // An unwritable format is refused here, before any temporary file is involved.
    if (!filename || !IsValid() || !cximage::CanEncode(imagetype)) return false;
    cximage::EncodeOptions options{m_quality, m_xdpi, m_ydpi};
    const cximage::Pixels& pixels = *m_pixels;
    // The BMP writer takes the file type from the name.
    std::string suffix = imagetype == CXIMAGE_FORMAT_BMP ? ".bmp" : ".part";
    return cximage::WriteThroughTemporary(
        win::ToUtf8(filename), suffix, [&](const std::string& temp) {
            return cximage::EncodeFormat(imagetype, pixels, temp, options);
        });
}

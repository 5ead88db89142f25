/*
 * Builds an ordered list of font files for one request and opens them with FreeType only when
 * needed. The constructor has fontconfig sort its fonts, keeps each file as an unopened candidate,
 * then takes the first one that opens as the primary face and fixes the pixel size from it.
 * FaceFor later walks the same list, and Open gives each further face that size. The faces belong
 * to the FontSet and are valid no longer than it is.
 */
#include "cximage/fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace cximage {

namespace {

// More faces than this are never consulted for one text.
constexpr int kMaxCandidates = 64;

std::mutex g_fontconfigLock;

FcConfig* Config() {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

}  // namespace

// Opened at most once: `failed` remembers a file that would not open, so later characters don't
// try it again.
struct FontSet::Candidate {
    std::string file;
    int index = 0;
    FcCharSet* charset = nullptr;  // owned copy
    FT_Face face = nullptr;
    bool failed = false;
    ~Candidate() {
        if (face) FT_Done_Face(face);
        if (charset) FcCharSetDestroy(charset);
    }
};

FontSet::FontSet(const FontRequest& request) {
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_fontconfigLock);
        FcConfig* config = Config();
        FcPattern* pattern = FcPatternCreate();
        if (!config || !pattern) return;
        if (!request.family.empty())
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(request.family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
        for (int i = 0; sorted && i < sorted->nfont && i < kMaxCandidates; ++i) {
            FcChar8* file = nullptr;
            FcCharSet* charset = nullptr;
            auto c = std::make_unique<Candidate>();
            if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            c->file = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &c->index);
            // The sorted set is destroyed below, so the candidate needs a character set that
            // outlives it.
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch)
                c->charset = FcCharSetCopy(charset);
            m_candidates.push_back(std::move(c));
        }
        if (sorted) FcFontSetDestroy(sorted);
        FcPatternDestroy(pattern);
    }
    for (auto& c : m_candidates)
        if ((m_primary = Open(*c))) break;
    if (!m_primary) return;
    if (request.emPixels > 0) {
        m_emPixels = static_cast<FT_UInt>(request.emPixels);
    } else if (request.cellPixels > 0) {
        // Scale the em so that ascent plus descent fill the cell.
        double cell = m_primary->ascender - m_primary->descender;
        // FreeType's descender is normally negative, so the subtraction adds it. With ascender
        // 1900, descender -500 and 2048 units per em, a cell of 24 gives 24 * 2048 / 2400 = 20.48,
        // so an em of 20.
        double em = m_primary->units_per_EM;
        m_emPixels = static_cast<FT_UInt>(
            std::max(1.0, std::round(request.cellPixels * (cell > 0 ? em / cell : 1.0))));
    }
    // Open sized the primary face with the default 12, before the request's size was known.
    FT_Set_Pixel_Sizes(m_primary, 0, m_emPixels);
}

FontSet::~FontSet() {
    // The faces must go before the library, which destroys any still open and would leave the
    // candidates with dangling pointers.
    m_candidates.clear();
    if (m_library) FT_Done_FreeType(m_library);
}

FT_Face FontSet::Open(Candidate& c) {
    if (c.face || c.failed) return c.face;
    if (!m_library || FT_New_Face(m_library, c.file.c_str(), c.index, &c.face) != 0 ||
        !FT_IS_SCALABLE(c.face)) {
        if (c.face) FT_Done_Face(c.face);
        c.face = nullptr;
        c.failed = true;
        return nullptr;
    }
    FT_Set_Pixel_Sizes(c.face, 0, m_emPixels);
    return c.face;
}

FT_Face FontSet::FaceFor(char32_t ch) {
    for (auto& c : m_candidates) {
        // The character set rules a font out without opening its file; a candidate that has none
        // is opened and asked directly.
        if (c->failed || (c->charset && !FcCharSetHasChar(c->charset, ch))) continue;
        FT_Face face = Open(*c);
        if (face && FT_Get_Char_Index(face, ch) != 0) return face;
    }
    return m_primary;
}

int FontSet::Ascender() const {
    // Metrics are in 1/64 pixel and round up: 1000 gives 1063 >> 6 = 16.
    return m_primary ? static_cast<int>((m_primary->size->metrics.ascender + 63) >> 6) : 0;
}

int FontSet::LineHeight() const {
    return m_primary ? static_cast<int>((m_primary->size->metrics.height + 63) >> 6) : 0;
}

}  // namespace cximage

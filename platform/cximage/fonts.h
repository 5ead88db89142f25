// Faces for drawing text: the face a font name asks for, then, glyph by
// glyph, the first face in fontconfig's order of preference that has the
// glyph, so that text in any script (Chinese included) renders.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

namespace cximage {

struct FontRequest {
    std::string family;  // UTF-8; empty for the default face
    bool bold = false;
    bool italic = false;
    // The em height in pixels when above 0; otherwise the cell height
    // (ascent plus descent), when above 0; otherwise 12 pixels of em.
    int emPixels = 0;
    int cellPixels = 0;
};

class FontSet {
public:
    explicit FontSet(const FontRequest& request);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    bool Ok() const { return m_primary != nullptr; }
    // The face that draws ch: the first that has it, or the primary face
    // (whose missing-glyph box then shows).
    FT_Face FaceFor(char32_t ch);
    // Of the primary face, in pixels.
    int Ascender() const;
    int LineHeight() const;

private:
    struct Candidate;
    FT_Face Open(Candidate& c);

    FT_Library m_library = nullptr;
    std::vector<std::unique_ptr<Candidate>> m_candidates;
    FT_Face m_primary = nullptr;
    FT_UInt m_emPixels = 12;
};

}  // namespace cximage

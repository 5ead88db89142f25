// Memory blocks with the meaning of GlobalAlloc and GlobalFree: what an
// interface hands to its caller to free. Only fixed blocks exist here.
#pragma once

#include <cstdlib>

#include "win/wintypes.h"

using HGLOBAL = void*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

namespace win {

// Every block is zero-filled; null when it cannot be had.
inline HGLOBAL GlobalAlloc(UINT, size_t bytes) { return std::calloc(bytes ? bytes : 1, 1); }

// Null, as for a block that was freed.
inline HGLOBAL GlobalFree(HGLOBAL block) {
    std::free(block);
    return nullptr;
}

}  // namespace win

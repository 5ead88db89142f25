// A tiny camera raw file: a DNG with a Bayer pattern, which dcraw decodes.
// Named .cr2 or .raf it takes the raw routes, since ImageMagick picks its
// raw reader by the extension and dcraw reads the file by its content.
#pragma once

#include <string>

// The bytes of a width x height 16-bit RGGB DNG with a smooth gradient.
std::string MakeDng(int width, int height);

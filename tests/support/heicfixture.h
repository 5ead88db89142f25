// HEIC files written through libheif, for what ImageMagick cannot write: a
// picture stored as it was taken, with the boxes that say how it is shown.
#pragma once

#include <string>

// Writes the picture (any file that `convert` reads) as a HEIC that keeps
// its pixels as they are and whose rotation and mirror boxes say to show
// them as the Exif orientation (1 to 8) would; any orientation but 1 is
// also recorded in an Exif block, as cameras do, and must not turn the
// picture a second time. True when the file was written.
bool WriteTurnedHeic(const std::string& picture, const std::string& heic, int orientation);

// The primary picture's size as libheif reads it from the file's boxes,
// turned and cropped as it would be shown; false when libheif refuses the
// file.
bool LibheifPrimarySize(const std::string& heic, int& width, int& height);

// The ImageMagick tool routes. Until they are built every route answers as
// if the tool were missing: the system's file-not-found code.
#include "pictrans/imageproc.h"
#include "win/errors.h"

namespace {
constexpr int kToolMissing = static_cast<int>(ERROR_FILE_NOT_FOUND);
}

int ImageProc::ConvertRafHeic(const CDuiString&, const CDuiString&) { return kToolMissing; }
int ImageProc::ConvertCr2(const CDuiString&, const CDuiString&) { return kToolMissing; }
int ImageProc::ConvertLivp(const CDuiString&, const CDuiString&) { return kToolMissing; }
int ImageProc::ConvertPngToGif(const CDuiString&, const CDuiString&) { return kToolMissing; }
int ImageProc::ConvertPngFlatten(const CDuiString&, const CDuiString&) { return kToolMissing; }
int ImageProc::ConvertTifPsd(const CDuiString&, const CDuiString&) { return kToolMissing; }
int ImageProc::ConvertToJpeg(const CDuiString&, const CDuiString&) { return kToolMissing; }
int ImageProc::ConvertToGif(const CDuiString&, const CDuiString&) { return kToolMissing; }

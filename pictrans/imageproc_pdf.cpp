// PDF output. Until the writer is built no PDF can be made.
#include "pictrans/imageproc.h"

namespace {
constexpr int kNoPdf = 4;
}

int ImageProc::ConvertToPdf(const CDuiString&, const CDuiString&) { return kNoPdf; }

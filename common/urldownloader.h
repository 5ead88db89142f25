// Fetches one URL into one local file, synchronously, on the caller's
// thread: no common parameters, no progress, no cancel.
#pragma once

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

class UrlDownloader {
public:
    UrlDownloader() = default;
    ~UrlDownloader() = default;

    // 0 once the server answered (whatever its status: an error page is
    // saved like any other body; redirects are followed), -1 when the URL
    // could not be opened (the file is then not touched). A file that cannot
    // be created, or a transfer that breaks off, still gives 0: the file is
    // then missing or holds what arrived. A relative path is taken against
    // the current folder.
    int Download(const CDuiString& url, const CDuiString& path);
};

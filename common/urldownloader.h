// Fetches one URL into one local file, synchronously, on the caller's
// thread: no common parameters, no progress, no cancel.
#pragma once

#include "common/downloadlimits.h"
#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// When a download gives up.
struct DownloadLimits {
    // A server that has not connected by then.
    long connectSeconds = 30;
    // A transfer that moves fewer than minBytesPerSecond for this long
    // (a server that never answers, or that trickles) has stalled.
    long stallSeconds = 60;
    long minBytesPerSecond = 1024;
    // A body larger than this, declared or sent in chunks.
    long long maxBytes = kMaxDownloadBytes;
};

class UrlDownloader {
public:
    UrlDownloader() = default;
    ~UrlDownloader() = default;

    // 0 once the whole body is saved at path (whatever the status: an error
    // page is saved like any other body; redirects are followed). -1 when
    // the URL could not be opened, or the transfer broke off, stalled or
    // outgrew the limit: the file at path is then not touched, for the body
    // goes to a file without a name that takes path's name only when
    // complete, replacing a link there rather than writing through it. A
    // file that cannot be created in path's folder gives 0 and creates
    // nothing. A relative path is taken against the current folder.
    int Download(const CDuiString& url, const CDuiString& path);
    int Download(const CDuiString& url, const CDuiString& path, const DownloadLimits& limits);
};

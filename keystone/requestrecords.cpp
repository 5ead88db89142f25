/*
 * Builds and copies the records that accompany a server request. Each class adds to the one
 * before: request type and cancel flag, then the window with its message numbers, then the file
 * name of a download. A separate plain value holds the figures of a running transfer.
 */
#include "keystone/requestrecords.h"

UserData::UserData(RequestType type) : type(type), cancel(false) {}

// Written out because std::atomic has no copy assignment: the flag is loaded from one record and
// stored in the other.
UserData& UserData::operator=(const UserData& other) {
    type = other.type;
    cancel = other.cancel.load();
    return *this;
}

UserData::~UserData() = default;

WindowData::WindowData(RequestType type, HWND hwnd, int msg, int progressMsg, unsigned int extra,
                       long lParam)
    : UserData(type),
      hwnd(hwnd),
      msg(msg),
      progressMsg(progressMsg),
      extra(extra),
      lParam(lParam) {}

WindowData& WindowData::operator=(const WindowData& other) {
    // Carries over type and cancel, which would otherwise keep their old values.
    UserData::operator=(other);
    hwnd = other.hwnd;
    msg = other.msg;
    progressMsg = other.progressMsg;
    extra = other.extra;
    lParam = other.lParam;
    return *this;
}

WindowData::~WindowData() = default;

DownloadData::DownloadData(RequestType type, HWND hwnd, int msg, std::string fileName,
                           int progressMsg, unsigned int extra, long lParam)
    : WindowData(type, hwnd, msg, progressMsg, extra, lParam), fileName(std::move(fileName)) {}

DownloadData::~DownloadData() = default;

ProgressInfo::ProgressInfo(double elapsed, double received, double total)
    : elapsed(elapsed), received(received), total(total) {}

ProgressInfo::ProgressInfo() : elapsed(0), received(0), total(0) {}

ProgressInfo::ProgressInfo(const ProgressInfo& other) = default;

ProgressInfo& ProgressInfo::operator=(const ProgressInfo& other) = default;

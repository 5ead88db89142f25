// The records of downloads, shared between the network library and the
// window that may cancel them. Internal.
#pragma once

#include <memory>

#include "keystone/packagefile.h"
#include "keystone/requestrecords.h"
#include "network/userrecord.h"

// What the network library holds for a download and releases when it ends,
// with the file that the body goes to as it arrives (discarded with the
// ticket unless placed); the record behind it lives on while the window may
// still use it.
class DownloadTicket : public Http::UserRecord {
public:
    explicit DownloadTicket(std::shared_ptr<DownloadData> record);
    ~DownloadTicket() override;
    DownloadData& Record() const { return *m_record; }
    PackageFile& File() { return m_file; }

private:
    std::shared_ptr<DownloadData> m_record;
    PackageFile m_file;
};

// Keeps the record until its download has ended (no ticket holds it) and
// its window is gone; then it is released at a later call. UI thread.
DownloadData* RetainDownload(std::shared_ptr<DownloadData> record);

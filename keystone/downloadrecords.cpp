#include "keystone/downloadrecords.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex g_lock;
std::vector<std::shared_ptr<DownloadData>> g_records;

}  // namespace

DownloadTicket::DownloadTicket(std::shared_ptr<DownloadData> record)
    : m_record(std::move(record)), m_file(m_record->fileName) {}

DownloadTicket::~DownloadTicket() = default;

DownloadData* RetainDownload(std::shared_ptr<DownloadData> record) {
    std::lock_guard lock(g_lock);
    // A count of one: only this list holds it, so its download has ended.
    std::erase_if(g_records, [](const std::shared_ptr<DownloadData>& kept) {
        return kept.use_count() == 1 && !win::IsWindow(kept->hwnd);
    });
    g_records.push_back(std::move(record));
    return g_records.back().get();
}

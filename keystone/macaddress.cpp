/*
 * Gathers the system's network interfaces and turns one hardware address into text. getifaddrs
 * gives a separate entry for each address of an interface, so the listing merges entries by name
 * into one record holding the IPv4 flag and the hardware bytes. The choice then works on that
 * vector alone, whose order decides which adapter wins.
 */
#include "keystone/macaddress.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netinet/in.h>

#include <algorithm>
#include <memory>

namespace {

struct IfaddrsFree {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

// The hardware address of Windows' adapter list holds at most 8 bytes.
constexpr size_t kMaxHardwareBytes = 8;

// The reference holds only until the next call, whose push_back may move the elements.
NetworkAdapter& AdapterNamed(std::vector<NetworkAdapter>& adapters, const char* name) {
    for (auto& adapter : adapters)
        if (adapter.name == name) return adapter;
    adapters.push_back(NetworkAdapter{name, false, {}});
    return adapters.back();
}

}  // namespace

bool ListNetworkAdapters(std::vector<NetworkAdapter>& adapters) {
    ifaddrs* raw = nullptr;
    // Returns before the clear, so a failed listing leaves the caller's vector as it was.
    if (getifaddrs(&raw) != 0) return false;
    std::unique_ptr<ifaddrs, IfaddrsFree> list(raw);
    adapters.clear();
    // The hardware entries come first, one per interface in index order.
    for (ifaddrs* entry = raw; entry; entry = entry->ifa_next) {
        // ifa_addr may be null for an interface without an address, so it is tested before
        // sa_family is read.
        if (!entry->ifa_name || !entry->ifa_addr) continue;
        NetworkAdapter& adapter = AdapterNamed(adapters, entry->ifa_name);
        if (entry->ifa_addr->sa_family == AF_INET) {
            adapter.hasIpv4 = true;
        } else if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
            adapter.hardware.assign(link->sll_addr, link->sll_addr + length);
        }
    }
    return true;
}

std::string ChooseMacAddress(const std::vector<NetworkAdapter>& adapters) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const auto& adapter : adapters) {
        bool hasHardware = std::any_of(adapter.hardware.begin(), adapter.hardware.end(),
                                       [](unsigned char b) { return b != 0; });
        if (!adapter.hasIpv4 || !hasHardware) continue;
        std::string text;
        size_t count = std::min(adapter.hardware.size(), kMaxHardwareBytes);
        for (size_t i = 0; i < count; ++i) {
            if (i) text += '-';
            // High half first, so the bytes 00 1B 0A become "00-1B-0A".
            text += kHex[adapter.hardware[i] >> 4];
            text += kHex[adapter.hardware[i] & 15];
        }
        return text;
    }
    return {};
}

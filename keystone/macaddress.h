// The MAC address that the server client sends with every request: that of
// the first network adapter with an IPv4 address and a hardware address.
// Internal to the library.
#pragma once

#include <string>
#include <vector>

struct NetworkAdapter {
    std::string name;
    bool hasIpv4 = false;
    std::vector<unsigned char> hardware;
};

// The system's adapters in its own order (by interface index); false when
// they cannot be listed.
bool ListNetworkAdapters(std::vector<NetworkAdapter>& adapters);

// The first adapter with IPv4 whose hardware address is not all zeros (the
// loopback's is): its address as "%.2X" pairs (at most 8) joined by "-".
// Empty when none qualifies.
std::string ChooseMacAddress(const std::vector<NetworkAdapter>& adapters);

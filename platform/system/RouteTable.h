#pragma once

// Questions to the kernel's routing table over rtnetlink. Each call opens its own socket, so they
// may run on any thread. An empty answer means the routing table could not be asked.

#include <sys/socket.h>

#include <optional>

namespace RouteTable {

// Whether the main table holds a default route (IPv4 or IPv6) that forwards traffic.
std::optional<bool> hasDefaultRoute();

// Whether the kernel would send a packet to this IPv4 or IPv6 address (a route lookup as
// "ip route get" does); unreachable, blackhole and prohibit routes answer false.
std::optional<bool> isRoutable(const sockaddr_storage& address);

} // namespace RouteTable

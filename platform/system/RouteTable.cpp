/*
 * Asks the kernel routing questions by building a netlink request, sending it on a fresh socket
 * and walking the replies with a visitor. hasDefaultRoute() dumps the routes and stops at the
 * first that fits, while isRoutable() asks for the one route the kernel would pick for a
 * destination. readReplies() keeps three outcomes apart: empty when the exchange failed, 0 when it
 * was answered, and an errno when the kernel refused. The callers turn these into their own
 * optional answers.
 */
#include "platform/system/RouteTable.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace RouteTable {
namespace {

// Closes the netlink socket however the exchange ends.
class NetlinkSocket {
public:
    NetlinkSocket()
        : m_fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE))
    {
    }
    ~NetlinkSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Laid out as the message is sent: 16 bytes of header, 12 of rtmsg, then room for attributes.
// nlmsg_len decides how many of these bytes go out.
struct RouteRequest {
    nlmsghdr header;
    rtmsg route;
    std::array<char, 64> attributes;
};

// One fixed number is enough because each socket carries a single request; replies with another
// number are skipped.
constexpr __u32 kSequence = 1;

bool sendRequest(int fd, RouteRequest& request)
{
    // The port id stays 0, which addresses the kernel itself.
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    const ssize_t sent
        = ::sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel);
    return sent == static_cast<ssize_t>(request.header.nlmsg_len);
}

// NLMSG_OK with the remaining length kept signed: NLMSG_NEXT may take it below zero, which ends the walk.
bool messageFits(const nlmsghdr* message, int remaining)
{
    return remaining >= static_cast<int>(sizeof(nlmsghdr)) && message->nlmsg_len >= sizeof(nlmsghdr)
        && message->nlmsg_len <= static_cast<unsigned>(remaining);
}

// Local routes count too, so the machine's own addresses are routable. Other types, such as
// blackhole, do not.
bool forwards(const rtmsg& route)
{
    return route.rtm_type == RTN_UNICAST || route.rtm_type == RTN_LOCAL;
}

// The route's table: the attribute when present, since the header field holds only 8 bits.
__u32 tableOf(const nlmsghdr* message, const rtmsg* route)
{
    int length = static_cast<int>(RTM_PAYLOAD(message));
    for (const rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_TABLE && RTA_PAYLOAD(attribute) >= sizeof(__u32)) {
            __u32 table = 0;
            std::memcpy(&table, RTA_DATA(attribute), sizeof table);
            return table;
        }
    }
    return route->rtm_table;
}

// Reads replies until the request is answered. The visitor sees every route message and answers
// true to stop early; an error reply answers its errno.
template <typename Visitor> std::optional<int> readReplies(int fd, Visitor&& visit)
{
    alignas(nlmsghdr) std::array<char, 16384> buffer {};
    for (;;) {
        const ssize_t received = ::recv(fd, buffer.data(), buffer.size(), 0);
        // A signal only interrupts the wait; the reply is still to come, so read again.
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return std::nullopt;
        int length = static_cast<int>(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer.data()); messageFits(message, length);
             message = NLMSG_NEXT(message, length)) {
            if (message->nlmsg_seq != kSequence)
                continue;
            // Closes a dump. Reaching it means that the visitor stopped at no route, which is
            // still a complete answer.
            if (message->nlmsg_type == NLMSG_DONE)
                return 0;
            if (message->nlmsg_type == NLMSG_ERROR) {
                if (message->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                    return std::nullopt;
                // The kernel sends the errno negated: -101 for ENETUNREACH comes out as 101.
                return -static_cast<const nlmsgerr*>(NLMSG_DATA(message))->error;
            }
            if (message->nlmsg_type == RTM_NEWROUTE && message->nlmsg_len >= NLMSG_LENGTH(sizeof(rtmsg))
                && visit(message, static_cast<const rtmsg*>(NLMSG_DATA(message))))
                return 0;
        }
    }
}

} // namespace

std::optional<bool> hasDefaultRoute()
{
    NetlinkSocket socket;
    if (socket.fd() < 0)
        return std::nullopt;
    RouteRequest request {};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    // The dump flag asks for the routes as a list instead of one lookup, and AF_UNSPEC below
    // covers IPv4 and IPv6 together.
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = kSequence;
    request.route.rtm_family = AF_UNSPEC;
    if (!sendRequest(socket.fd(), request))
        return std::nullopt;
    bool found = false;
    const std::optional<int> result = readReplies(socket.fd(), [&found](const nlmsghdr* message, const rtmsg* route) {
        // A prefix length of 0 matches every destination, which makes a route the default. The
        // variable is overwritten for each route, but true ends the walk, so a hit is not lost to
        // a later route.
        found = route->rtm_dst_len == 0 && forwards(*route) && tableOf(message, route) == RT_TABLE_MAIN;
        return found;
    });
    // A refused dump gives an empty answer rather than false, since it says nothing about the
    // routes.
    if (!result || (*result != 0 && !found))
        return std::nullopt;
    return found;
}

std::optional<bool> isRoutable(const sockaddr_storage& address)
{
    const void* bytes = nullptr;
    size_t size = 0;
    if (address.ss_family == AF_INET) {
        bytes = &reinterpret_cast<const sockaddr_in&>(address).sin_addr;
        size = sizeof(in_addr);
    } else if (address.ss_family == AF_INET6) {
        bytes = &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
        size = sizeof(in6_addr);
    } else {
        return std::nullopt;
    }

    NetlinkSocket socket;
    if (socket.fd() < 0)
        return std::nullopt;
    RouteRequest request {};
    auto* destination = reinterpret_cast<rtattr*>(request.attributes.data());
    destination->rta_type = RTA_DST;
    // The length covers the 4-byte attribute header as well: 8 for an IPv4 address, 20 for an IPv6
    // one.
    destination->rta_len = static_cast<unsigned short>(RTA_LENGTH(size));
    std::memcpy(RTA_DATA(destination), bytes, size);
    // Header, rtmsg and the one attribute: 28 + 8 = 36 bytes for IPv4, 28 + 20 = 48 for IPv6. The
    // unused rest of the attribute room is not sent.
    request.header.nlmsg_len = NLMSG_ALIGN(NLMSG_LENGTH(sizeof(rtmsg))) + RTA_ALIGN(destination->rta_len);
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = kSequence;
    request.route.rtm_family = static_cast<unsigned char>(address.ss_family);
    // In bits, so the whole address is meant: 4 * 8 = 32 or 16 * 8 = 128.
    request.route.rtm_dst_len = static_cast<unsigned char>(size * 8);
    if (!sendRequest(socket.fd(), request))
        return std::nullopt;
    bool routable = false;
    const std::optional<int> result = readReplies(socket.fd(), [&routable](const nlmsghdr*, const rtmsg* route) {
        routable = forwards(*route);
        // A lookup is answered by one route without a closing NLMSG_DONE, so reading on would
        // block in recv().
        return true;
    });
    if (!result)
        return std::nullopt;
    // The kernel answers a lookup without a route with an error such as ENETUNREACH.
    return *result == 0 && routable;
}

} // namespace RouteTable

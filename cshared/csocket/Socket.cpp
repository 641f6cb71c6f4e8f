/*
 * Owns a POSIX socket handle and looks up IPv4 addresses. A handle of -1 means closed, and both
 * Close and the destructor test for it before closing. Look-ups go through getaddrinfo, which can
 * block the calling thread, and return an empty list or 0 on failure.
 */
#include "csocket/Socket.h"

#include "core/VTReport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

CNetInfo::CNetInfo()
{
    VTReport::print("CNetInfo::CNetInfo(): begin.\n");
}

CNetInfo::~CNetInfo() = default;

void CSocket::Reset()
{
    m_handle = -1;
}

CSocket::~CSocket()
{
    if (m_handle != -1)
        ::close(m_handle);
}

void CSocket::Close()
{
    if (m_handle != -1)
        ::close(m_handle);
    // The call is virtual, so closing also clears the state of a derived class.
    Reset();
}

static bool SetFlag(int handle, bool nonBlocking)
{
    if (handle == -1)
        return false;
    // The current flags are read first so that only O_NONBLOCK changes.
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(handle, F_SETFL, wanted) == 0;
}

bool CSocket::SetNonBlocking()
{
    return SetFlag(m_handle, true);
}

bool CSocket::SetBlocking()
{
    return SetFlag(m_handle, false);
}

std::vector<uint32_t> ResolveHostIPv4(const std::string& host)
{
    std::vector<uint32_t> result;
    if (host.empty())
        return result;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type, getaddrinfo may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0)
        return result;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || ai->ai_addrlen < sizeof(sockaddr_in))
            continue;
        const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr);
        bool seen = false;
        for (uint32_t r : result)
            seen = seen || r == a;
        if (!seen)
            result.push_back(a);
    }
    freeaddrinfo(list);
    return result;
}

uint32_t GetLocalAddress()
{
    // A cut-off name may come without a terminator; the spare zero byte supplies it.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return 0;
    const std::vector<uint32_t> addresses = ResolveHostIPv4(name);
    return addresses.empty() ? 0 : addresses.front();
}

uint32_t CHostAddressCycle::Next(const std::string& host)
{
    // An empty list also meets this test, so a failed look-up is tried again on the next call.
    // With two addresses, the third call resolves anew.
    if (host != m_host || m_next >= m_addresses.size()) {
        m_host = host;
        m_addresses = ResolveHostIPv4(host);
        m_next = 0;
    }
    if (m_addresses.empty())
        return 0;
    return m_addresses[m_next++];
}

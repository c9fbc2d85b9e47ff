#pragma once
// A TCP port on loopback that never answers: its listening socket's queue is kept full, so the
// kernel drops every further connection request and a client waits until it gives up, as with a
// server behind a firewall that drops what it does not want.

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class SilentListener
{
public:
    SilentListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, asSockaddr(&address), length) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, asSockaddr(&address), &length) != 0)
            return;
        // A backlog of 0 queues one connection: this one fills the queue.
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(m_filler, asSockaddr(&address), sizeof address);
        pollfd established{m_filler, POLLOUT, 0};
        if (::poll(&established, 1, 10000) == 1 && (established.revents & POLLOUT))
            m_port = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        for (int descriptor : {m_filler, m_listener}) {
            if (descriptor >= 0)
                ::close(descriptor);
        }
    }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    // 0 when the port could not be set up.
    quint16 port() const { return m_port; }

private:
    static sockaddr *asSockaddr(sockaddr_in *address)
    {
        return reinterpret_cast<sockaddr *>(address);
    }

    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

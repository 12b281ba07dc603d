#include "loopbackpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QList>
#include <QMutexLocker>

namespace {

constexpr int kReadWaitMs = 10000;

int contentLength(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        // Header names are matched without regard to case; a missing or non-numeric value gives 0.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            return line.mid(colon + 1).trimmed().toInt();
        }
    }
    return 0;
}

}  // namespace

LoopbackPeer::LoopbackPeer(Behaviour behaviour, QByteArray reply)
    : behaviour_(behaviour), reply_(std::move(reply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0, so bind takes a free port, and getsockname then reports which one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        qFatal("loopback peer: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // With no thread, nothing calls accept4, so the kernel completes handshakes into the listen
    // queue and never answers.
    if (behaviour_ != Behaviour::NeverAccept) {
        thread_ = std::thread(&LoopbackPeer::serve, this);
    }
}

LoopbackPeer::~LoopbackPeer() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) {
        thread_.join();
    }
    ::close(listener_);
}

int LoopbackPeer::connections() const {
    QMutexLocker lock(&mutex_);
    return connections_;
}

QByteArray LoopbackPeer::request() const {
    QMutexLocker lock(&mutex_);
    return request_;
}

void LoopbackPeer::serve() {
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return;
        }
        const QByteArray request = readRequest(connection);
        {
            QMutexLocker lock(&mutex_);
            // Every connection is counted, but only the first request is kept.
            if (connections_++ == 0) {
                request_ = request;
            }
        }
        if (behaviour_ == Behaviour::Answer) {
            ::send(connection, reply_.constData(), reply_.size(), MSG_NOSIGNAL);
        }
        ::close(connection);
    }
}

QByteArray LoopbackPeer::readRequest(int connection) const {
    QByteArray received;
    for (;;) {
        const int headEnd = received.indexOf("\r\n\r\n");
        // The request is complete once the blank line and Content-Length body bytes have arrived.
        if (headEnd >= 0 &&
            received.size() >= headEnd + 4 + contentLength(received.left(headEnd))) {
            return received;
        }
        pollfd entry{connection, POLLIN, 0};
        char chunk[512];
        // Each wait allows up to 10 s, and a timeout, close or error returns what has arrived so
        // far.
        if (::poll(&entry, 1, kReadWaitMs) <= 0) {
            return received;
        }
        const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
        if (got <= 0) {
            return received;
        }
        received.append(chunk, got);
    }
}

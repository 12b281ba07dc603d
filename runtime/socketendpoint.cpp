/*
 * Wraps Qt's TCP server and socket into an endpoint with numbered errors and a small state code.
 * Listen opens a server, and each arriving peer is offered as ConnectionRequest with an id;
 * Accept, called inside that handler, replaces the server with the peer's socket. Connect binds a
 * new socket and starts connecting. adopt wires every kept socket the same way: incoming data is
 * discarded and errors go through numberFor and make to Error, except a remote close once
 * connected, which becomes PeerClosed. Listen, Accept and Connect each run Close first, so the
 * endpoint never holds a server and a socket together.
 */
#include "socketendpoint.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

#include "auxfunction.h"

namespace EndpointErrors {

// Numbers without a text of their own fall back to kNetworkError, so make(12345) returns 10050
// with "Network error", not 12345.
EndpointError make(int number) {
    switch (number) {
        case kPermissionDenied:
            return {number, QStringLiteral("Permission denied")};
        case kAddressInUse:
            return {number, QStringLiteral("Address in use")};
        case kAddressNotAvailable:
            return {number, QStringLiteral("Address is not available")};
        case kNetworkUnreachable:
            return {number, QStringLiteral("Network is unreachable")};
        case kConnectionReset:
            return {number, QStringLiteral("Connection is reset by remote side")};
        case kNoBufferSpace:
            return {number, QStringLiteral("No buffer space is available")};
        case kTimedOut:
            return {number, QStringLiteral("Connection timed out")};
        case kConnectionRefused:
            return {number, QStringLiteral("Connection is forcefully rejected")};
        case kHostNotFound:
            return {number, QStringLiteral("Host not found")};
        case kWrongState:
            return {number, QStringLiteral("Wrong protocol or connection state for the requested "
                                           "transaction or request")};
        case kInvalidArgument:
            return {number, QStringLiteral("Invalid argument")};
        default:
            return {kNetworkError, QStringLiteral("Network error")};
    }
}

}  // namespace EndpointErrors

namespace {

using namespace EndpointErrors;

// Qt errors not listed become kNetworkError. A remote close maps to kConnectionReset, which is
// what Error carries when the peer closes before the connection is up.
int numberFor(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return kConnectionRefused;
        case QAbstractSocket::RemoteHostClosedError:
            return kConnectionReset;
        case QAbstractSocket::HostNotFoundError:
            return kHostNotFound;
        case QAbstractSocket::SocketAccessError:
            return kPermissionDenied;
        case QAbstractSocket::SocketResourceError:
            return kNoBufferSpace;
        case QAbstractSocket::SocketTimeoutError:
            return kTimedOut;
        case QAbstractSocket::AddressInUseError:
            return kAddressInUse;
        case QAbstractSocket::SocketAddressNotAvailableError:
            return kAddressNotAvailable;
        default:
            return kNetworkError;
    }
}

// What the peer sends is never used; reading it in small pieces keeps memory flat however much
// arrives, and keeps the socket able to see the peer's close.
constexpr qint64 kReadChunk = 64 * 1024;

// Port 0 counts as invalid, so Listen on port 0 fails with kInvalidArgument instead of taking any
// free port.
bool isValidPort(int port) { return port >= 1 && port <= 65535; }

}  // namespace

SocketEndpoint::SocketEndpoint(QObject* parent) : QObject(parent) {}

SocketEndpoint::~SocketEndpoint() { Close(); }

int SocketEndpoint::LocalPort() const {
    // A socket reports 0 until it is bound; after Connect's bind, the port the system chose is
    // returned instead of the one that was set.
    if (m_socket && m_socket->localPort() != 0) return m_socket->localPort();
    return m_localPort;
}

QString SocketEndpoint::LocalIP() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QHostAddress(QHostAddress::LocalHost).toString();
}

qint64 SocketEndpoint::queuedBytes() const { return m_socket ? m_socket->bytesToWrite() : 0; }

void SocketEndpoint::release(QTcpSocket* socket) {
    if (!socket) return;
    // The socket is cut from this endpoint first, so the signals abort raises reach none of its
    // handlers; deleteLater is used because a handler of this very socket may be running.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SocketEndpoint::Close() {
    if (m_server) {
        m_server->disconnect(this);
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    release(m_socket);
    m_socket = nullptr;
    m_state = sckClosed;
}

bool SocketEndpoint::Listen() {
    Close();
    if (!isValidPort(m_localPort)) {
        m_lastError = make(kInvalidArgument);
        return false;
    }
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::Any, static_cast<quint16>(m_localPort))) {
        m_lastError = make(numberFor(server->serverError()));
        delete server;
        return false;
    }
    m_server = server;
    connect(server, &QTcpServer::newConnection, this, &SocketEndpoint::acceptPending);
    connect(server, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError error) { fail(numberFor(error)); });
    m_state = sckListening;
    return true;
}

void SocketEndpoint::acceptPending() {
    // All pending sockets are taken and reparented before any signal goes out, because a handler
    // may Close, and the server's deleteLater would take its child sockets with it.
    QList<QTcpSocket*> arrived;
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        socket->setParent(this);  // outlives the server, which Close() removes
        arrived.append(socket);
    }
    for (QTcpSocket* socket : arrived) {
        // One peer at a time: once a request has been taken, later ones are turned away.
        if (m_state != sckListening) {
            release(socket);
            continue;
        }
        const long id = ++m_nextRequestId;
        m_requests.insert(id, socket);
        emit ConnectionRequest(id);
        // A request lives only while its ConnectionRequest is handled. If the handler called
        // Accept, the request has already left m_requests; otherwise it is still there and is
        // released here. Ids count up from 1.
        if (QTcpSocket* unclaimed = m_requests.take(id)) release(unclaimed);
    }
}

bool SocketEndpoint::Accept(long requestId) {
    QTcpSocket* socket = m_requests.take(requestId);
    if (!socket) return false;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        release(socket);
        return false;
    }
    // Close drops the server, so no more peers arrive, and any former socket. This one survives
    // because it now belongs to the endpoint.
    Close();
    adopt(socket);
    // Set here because this socket is already connected, so adopt's connected handler has nothing
    // left to report for it.
    m_state = sckConnected;
    return true;
}

void SocketEndpoint::adopt(QTcpSocket* socket) {
    m_socket = socket;
    // Reads at most kReadChunk at a time, and each readyRead throws away everything that has
    // arrived.
    socket->setReadBufferSize(kReadChunk);
    connect(socket, &QTcpSocket::readyRead, this, [socket] {
        while (socket->bytesAvailable() > 0) socket->skip(socket->bytesAvailable());
    });
    connect(socket, &QTcpSocket::errorOccurred, this, &SocketEndpoint::onSocketError);
    connect(socket, &QTcpSocket::connected, this, [this] {
        m_state = sckConnected;
        emit Connected();
    });
}

bool SocketEndpoint::Connect() {
    Close();
    if (!isValidPort(m_remotePort)) {
        m_lastError = make(kInvalidArgument);
        return false;
    }
    auto* socket = new QTcpSocket(this);
    // Bind first so that the port the system chooses is known before the connection is up.
    if (!socket->bind(QHostAddress::AnyIPv4, 0)) {
        m_lastError = make(numberFor(socket->error()));
        delete socket;
        return false;
    }
    adopt(socket);
    m_state = sckConnecting;
    const QString host = m_remoteHost.trimmed();
    // When ParseIPv4 yields an address it is used directly. Otherwise the text goes to Qt as a
    // host name, and a failed lookup arrives as Error 11001.
    if (const auto address = AuxFunction::ParseIPv4(host)) {
        socket->connectToHost(QHostAddress(*address), static_cast<quint16>(m_remotePort));
    } else {
        socket->connectToHost(host, static_cast<quint16>(m_remotePort));
    }
    return true;
}

void SocketEndpoint::onSocketError() {
    if (!m_socket) return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // Only an established connection turns a remote close into PeerClosed; while still connecting,
    // the same close is an Error with kConnectionReset.
    if (error == QAbstractSocket::RemoteHostClosedError && m_state == sckConnected) {
        m_state = sckClosing;
        emit PeerClosed();
        return;
    }
    fail(numberFor(error));
}

void SocketEndpoint::fail(int number) {
    m_lastError = make(number);
    emit Error(m_lastError.number, m_lastError.description);
}

bool SocketEndpoint::SendData(const QString& text) {
    if (m_state != sckConnected || !m_socket) {
        m_lastError = make(kWrongState);
        return false;
    }
    const QByteArray bytes = text.toLatin1();
    // Counts what still waits plus the new bytes. With 1,048,000 bytes waiting, a 600-byte line is
    // refused because 1,048,600 passes 1,048,576, and none of it is written.
    if (m_socket->bytesToWrite() + bytes.size() > kMaxQueuedBytes) {
        m_lastError = make(kNoBufferSpace);
        return false;
    }
    m_socket->write(bytes);
    return true;
}

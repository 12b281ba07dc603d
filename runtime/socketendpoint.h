#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// What went wrong on an endpoint, as a number and a text for the log.
struct EndpointError {
    int number = 0;
    QString description;
};

// Endpoint error numbers. Socket failures keep the numbers DVR installers know from Windows
// socket tools; the rest are our own.
//
//   10013  Permission denied                         (no right to use the port)
//   10048  Address in use                            (another program holds the port)
//   10049  Address is not available                  (no such local address)
//   10050  Network error                             (any other failure of the network)
//   10051  Network is unreachable
//   10054  Connection is reset by remote side        (the peer aborted before the connection
//          was up; once connected, a reset is reported as PeerClosed like a close)
//   10055  No buffer space is available              (more than 1 MiB waits to be sent)
//   10060  Connection timed out
//   10061  Connection is forcefully rejected         (nothing listens on that port)
//   11001  Host not found                            (the name does not resolve)
//   40006  Wrong protocol or connection state for the requested transaction or request
//          (a send on an endpoint that is not connected)
//   40020  Invalid argument                          (a port outside 1..65535)
namespace EndpointErrors {
constexpr int kPermissionDenied = 10013;
constexpr int kAddressInUse = 10048;
constexpr int kAddressNotAvailable = 10049;
constexpr int kNetworkError = 10050;
constexpr int kNetworkUnreachable = 10051;
constexpr int kConnectionReset = 10054;
constexpr int kNoBufferSpace = 10055;
constexpr int kTimedOut = 10060;
constexpr int kConnectionRefused = 10061;
constexpr int kHostNotFound = 11001;
constexpr int kWrongState = 40006;
constexpr int kInvalidArgument = 40020;

EndpointError make(int number);
}  // namespace EndpointErrors

// One TCP endpoint of a channel: it listens and accepts one peer, or connects to one. What the
// peer sends is read and thrown away. All calls and notifications run on the caller's thread;
// a notification handler may call any member, Close included.
class SocketEndpoint : public QObject {
    Q_OBJECT
  public:
    enum StateCode : int {
        sckClosed = 0,
        sckListening = 2,
        sckConnecting = 6,
        sckConnected = 7,
        sckClosing = 8,
    };
    // Bytes that may wait to be sent before a send fails.
    static constexpr qint64 kMaxQueuedBytes = 1 << 20;

    explicit SocketEndpoint(QObject* parent = nullptr);
    ~SocketEndpoint() override;

    int LocalPort() const;
    void setLocalPort(int port) { m_localPort = port; }
    QString RemoteHost() const { return m_remoteHost; }
    void setRemoteHost(const QString& host) { m_remoteHost = host; }
    int RemotePort() const { return m_remotePort; }
    void setRemotePort(int port) { m_remotePort = port; }
    // This computer's own IPv4 address (loopback when it has no other).
    static QString LocalIP();
    int State() const { return m_state; }

    // Ends listening or the connection; allowed in any state.
    void Close();
    // Starts listening on LocalPort. False when that fails at once (State stays closed);
    // lastError() tells why.
    bool Listen();
    // Takes over the connection of a ConnectionRequest raised by this endpoint. False when
    // the request id is unknown or the peer has gone.
    bool Accept(long requestId);
    // Starts connecting to RemoteHost:RemotePort from a port the system chooses; the outcome
    // comes as Connected or Error. False when it cannot start at all (lastError()).
    bool Connect();
    // Queues the text, one byte per character, nothing added. False when not connected or
    // when the queue would pass kMaxQueuedBytes (lastError()).
    bool SendData(const QString& text);

    EndpointError lastError() const { return m_lastError; }
    qint64 queuedBytes() const;

  signals:
    void ConnectionRequest(long requestId);
    void Connected();
    // The peer closed the connection; State reads sckClosing inside the handler.
    void PeerClosed();
    void Error(int number, const QString& description);

  private:
    void acceptPending();
    void adopt(QTcpSocket* socket);
    void onSocketError();
    void fail(int number);
    void release(QTcpSocket* socket);

    int m_state = sckClosed;
    int m_localPort = 0;
    QString m_remoteHost;
    int m_remotePort = 0;
    EndpointError m_lastError;
    QPointer<QTcpServer> m_server;
    QPointer<QTcpSocket> m_socket;
    QHash<long, QTcpSocket*> m_requests;
    long m_nextRequestId = 0;
};

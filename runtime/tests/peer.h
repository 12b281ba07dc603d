#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// A DVR on loopback: connects to us or listens for us, and keeps every byte it receives.
class Peer : public QObject {
  public:
    explicit Peer(QObject* parent = nullptr) : QObject(parent) {}

    // Connects to 127.0.0.1:port; true once connected.
    bool connectTo(int port) {
        adopt(new QTcpSocket(this));
        socket->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        return socket->waitForConnected(3000);
    }

    // Listens on 127.0.0.1 (a free port when port is 0) and takes the first connection.
    bool listen(int port = 0) {
        server = new QTcpServer(this);
        connect(server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = server->nextPendingConnection();
            ++accepted;
            if (!socket) adopt(s);
        });
        return server->listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    }
    int port() const { return server ? server->serverPort() : 0; }

    void close() {
        if (socket) socket->disconnectFromHost();
    }
    // Aborts with a reset instead of the ordinary close.
    void reset() {
        if (!socket) return;
        linger zero{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &zero, sizeof zero);
        socket->abort();
    }
    bool isConnected() const {
        return socket && socket->state() == QAbstractSocket::ConnectedState;
    }

    // The CR-LF-ended lines received so far, without their CR LF.
    QStringList lines() const {
        QStringList result = QString::fromLatin1(received).split(QStringLiteral("\r\n"));
        result.removeLast();
        return result;
    }

    QTcpServer* server = nullptr;
    QTcpSocket* socket = nullptr;
    QByteArray received;
    bool closedByOther = false;
    int accepted = 0;

  private:
    void adopt(QTcpSocket* s) {
        socket = s;
        connect(s, &QTcpSocket::readyRead, this, [this] { received += socket->readAll(); });
        connect(s, &QTcpSocket::disconnected, this, [this] { closedByOther = true; });
    }
};

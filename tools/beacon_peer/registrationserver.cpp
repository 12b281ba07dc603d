/*
 * Runs a minimal HTTP/1.0 responder on the loopback address. Each accepted socket appends its
 * bytes to its own buffer in received_ until the header and the Content-Length body have both
 * arrived. It then prints the request line and the decoded form fields, answers with the
 * configured status and closes the socket. A socket's buffer is dropped and the socket deleted
 * when it disconnects.
 */
#include "registrationserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrlQuery>

namespace {

// Finds the Content-Length header case-insensitively; "content-length: 42" gives 42, and a missing
// or non-numeric value gives 0, meaning no body is awaited.
int contentLength(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            return line.mid(colon + 1).trimmed().toInt();
        }
    }
    return 0;
}

}  // namespace

RegistrationServer::RegistrationServer(int status, QObject* parent)
    : QObject(parent), status_(status), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &RegistrationServer::accept);
}

bool RegistrationServer::listen(quint16 port) {
    return server_->listen(QHostAddress::LocalHost, port);
}

void RegistrationServer::accept() {
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            received_.remove(socket);
            socket->deleteLater();
        });
    }
}

void RegistrationServer::read(QTcpSocket* socket) {
    // operator[] creates an empty buffer the first time a socket sends data.
    QByteArray& request = received_[socket];
    request += socket->readAll();
    const int headEnd = request.indexOf("\r\n\r\n");
    // Waits for more data until the body is complete; a header ending at 100 with Content-Length
    // 20 needs 124 bytes.
    if (headEnd < 0 || request.size() < headEnd + 4 + contentLength(request.left(headEnd))) {
        return;
    }

    QTextStream out(stdout);
    out << request.left(request.indexOf("\r\n")) << " from " << socket->peerAddress().toString()
        << '\n';
    // Form encoding writes a blank as "+", which a URL query would keep as it is.
    QByteArray body = request.mid(headEnd + 4);
    body.replace('+', "%20");
    const QUrlQuery fields(QString::fromLatin1(body));
    for (const auto& [name, value] : fields.queryItems(QUrl::FullyDecoded)) {
        out << "  " << name << " = " << value << '\n';
    }
    out << "  answered " << status_ << '\n';
    out.flush();

    // Any 2xx status gets "OK" and any other status gets "Not Registered"; 403 answers "HTTP/1.0
    // 403 Not Registered".
    const char* reason = status_ / 100 == 2 ? "OK" : "Not Registered";
    socket->write("HTTP/1.0 " + QByteArray::number(status_) + ' ' + reason +
                  "\r\nContent-Length: 0\r\n\r\n");
    // The disconnect fires the disconnected handler set in accept, which removes the buffer and
    // deletes the socket.
    socket->disconnectFromHost();
}

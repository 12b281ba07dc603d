#pragma once

#include <QHash>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// Answers Beacon registrations: reads each POST, prints its fields and replies with the chosen
// HTTP status.
class RegistrationServer : public QObject {
    Q_OBJECT

  public:
    explicit RegistrationServer(int status, QObject* parent = nullptr);

    bool listen(quint16 port);

  private:
    void accept();
    void read(QTcpSocket* socket);

    int status_;
    QTcpServer* server_;
    QHash<QTcpSocket*, QByteArray> received_;
};

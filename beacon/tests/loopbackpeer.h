#pragma once

#include <QByteArray>
#include <QMutex>
#include <thread>

// A registration server on 127.0.0.1 that runs on its own thread, since Beacon_Register blocks
// the test's thread while the server has to answer.
class LoopbackPeer {
  public:
    enum class Behaviour {
        Answer,           // reads the request, sends the reply, closes
        CloseUnanswered,  // reads the request, closes without a word
        NeverAccept,      // leaves the connection in the listen queue; nothing is ever answered
    };

    explicit LoopbackPeer(Behaviour behaviour, QByteArray reply = {});
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    quint16 port() const { return port_; }
    int connections() const;
    // The first request's bytes, complete once the peer has answered it.
    QByteArray request() const;

  private:
    void serve();
    QByteArray readRequest(int connection) const;

    const Behaviour behaviour_;
    const QByteArray reply_;
    int listener_ = -1;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    int connections_ = 0;
    QByteArray request_;
    std::thread thread_;
};

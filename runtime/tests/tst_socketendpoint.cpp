/*
 * Tests SocketEndpoint against real loopback sockets: listening and accepting, sending, connecting
 * out, closing, and how the peer's close and errors reach its signals. Peer plays the DVR at the
 * other end. freePort borrows an unused port, acceptOnRequest installs the accept handler, and
 * acceptDvr chains Listen, the DVR's connect and the wait for the connected state. Two tests flood
 * the connection, one from the peer and one from the endpoint to a peer that never reads, and
 * measure resident memory from /proc/self/status to bound how much either direction buffers. Error
 * checks compare both the number and the description the endpoint reports.
 */
#include <QFile>
#include <QtTest>

#include "peer.h"
#include "socketendpoint.h"

namespace {

// A free loopback port: taken from the system, then released.
int freePort() {
    // Port 0 asks the system for any free port; the probe releases it when it goes out of scope,
    // so the caller can bind it next.
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// Reads the VmRSS line of /proc/self/status, the resident size in KiB: for "VmRSS:   12345 kB",
// mid(6) drops the label, trimming and splitting leave "12345", and that is returned; -1 when no
// such line is found.
qint64 residentKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The listening windows' request handler: close, then accept on the same endpoint.
void acceptOnRequest(SocketEndpoint& endpoint) {
    QObject::connect(&endpoint, &SocketEndpoint::ConnectionRequest, &endpoint,
                     [&endpoint](long id) {
                         // Closing first takes the endpoint out of listening, so Accept takes the
                         // connection on that same endpoint and nothing listens on the port
                         // afterwards.
                         if (endpoint.State() != SocketEndpoint::sckClosed) endpoint.Close();
                         endpoint.Accept(id);
                     });
}

// Listens on a free port and takes a DVR's connection; true once connected.
bool acceptDvr(SocketEndpoint& endpoint, Peer& dvr) {
    endpoint.setLocalPort(freePort());
    return endpoint.Listen() && dvr.connectTo(endpoint.LocalPort()) &&
           QTest::qWaitFor([&] { return endpoint.State() == SocketEndpoint::sckConnected; });
}

}  // namespace

class TestSocketEndpoint : public QObject {
    Q_OBJECT
  private slots:
    void listenAcceptsOnePeerOnSameEndpoint();
    void sendsLatin1BytesAsGiven();
    void sendWhenNotConnectedFails();
    void peerCloseReadsClosingInHandler();
    void peerResetEndsConnection();
    void listenOnTakenPortSaysWhy();
    void listenOnInvalidPortFails();
    void connectReportsChosenPortAndConnects();
    void connectToRefusedPortRaisesError();
    void closeIsAllowedInAnyState();
    void chattyPeerDoesNotGrowMemory();
    void peerThatNeverReadsMakesSendsFail();
};

void TestSocketEndpoint::listenAcceptsOnePeerOnSameEndpoint() {
    SocketEndpoint endpoint;
    acceptOnRequest(endpoint);
    QSignalSpy requests(&endpoint, &SocketEndpoint::ConnectionRequest);
    endpoint.setLocalPort(freePort());
    QVERIFY(endpoint.Listen());
    QCOMPARE(endpoint.State(), int(SocketEndpoint::sckListening));

    Peer dvr;
    QVERIFY(dvr.connectTo(endpoint.LocalPort()));
    // The handler was connected before the spy, so it has already accepted by the time the spy
    // records the request, and the state reads connected.
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(endpoint.State(), int(SocketEndpoint::sckConnected));

    // Nothing listens on the port any more.
    Peer second;
    // A second connection is refused and raises no new request, because the endpoint stopped
    // listening once it accepted.
    QVERIFY(!second.connectTo(endpoint.LocalPort()));
    QCOMPARE(second.socket->error(), QAbstractSocket::ConnectionRefusedError);
    QCOMPARE(requests.size(), 1);
}

void TestSocketEndpoint::sendsLatin1BytesAsGiven() {
    SocketEndpoint endpoint;
    acceptOnRequest(endpoint);
    Peer dvr;
    QVERIFY(acceptDvr(endpoint, dvr));

    // Text goes out as Latin-1 bytes with no line ending added: é becomes the byte 0xE9, and an
    // empty string succeeds while sending nothing.
    QVERIFY(endpoint.SendData(QStringLiteral("POS#1: 0\r\n")));
    QVERIFY(endpoint.SendData(QString::fromUtf8("caf\u00e9")));
    QVERIFY(endpoint.SendData(QString()));
    QTRY_COMPARE(dvr.received, QByteArray("POS#1: 0\r\ncaf\xe9"));
}

void TestSocketEndpoint::sendWhenNotConnectedFails() {
    SocketEndpoint endpoint;
    // SendData fails with the same error number both before Listen and while only listening.
    QVERIFY(!endpoint.SendData(QStringLiteral("x")));
    QCOMPARE(endpoint.lastError().number, 40006);
    endpoint.setLocalPort(freePort());
    QVERIFY(endpoint.Listen());
    QVERIFY(!endpoint.SendData(QStringLiteral("x")));
    QCOMPARE(endpoint.lastError().number, 40006);
}

void TestSocketEndpoint::peerCloseReadsClosingInHandler() {
    SocketEndpoint endpoint;
    acceptOnRequest(endpoint);
    int stateInHandler = -1;
    // The handler reads the state while PeerClosed is being delivered and expects closing; an
    // ordinary close raises no Error.
    connect(&endpoint, &SocketEndpoint::PeerClosed, this,
            [&] { stateInHandler = endpoint.State(); });
    QSignalSpy errors(&endpoint, &SocketEndpoint::Error);
    Peer dvr;
    QVERIFY(acceptDvr(endpoint, dvr));
    dvr.close();
    QTRY_COMPARE(stateInHandler, int(SocketEndpoint::sckClosing));
    QCOMPARE(errors.size(), 0);
}

void TestSocketEndpoint::peerResetEndsConnection() {
    SocketEndpoint endpoint;
    acceptOnRequest(endpoint);
    QSignalSpy closes(&endpoint, &SocketEndpoint::PeerClosed);
    QSignalSpy errors(&endpoint, &SocketEndpoint::Error);
    Peer dvr;
    QVERIFY(acceptDvr(endpoint, dvr));
    // Peer::reset sets a zero linger time before aborting, which makes the system send a reset
    // instead of the closing handshake.
    dvr.reset();
    // The system reports a reset like an ordinary close; either way the DVR has gone.
    QTRY_COMPARE(closes.size(), 1);
    QCOMPARE(errors.size(), 0);
}

void TestSocketEndpoint::listenOnTakenPortSaysWhy() {
    QTcpServer holder;
    // The holder keeps the port bound on every address, so Listen on that port must fail and leave
    // the endpoint closed, with lastError giving both number and text.
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    SocketEndpoint endpoint;
    endpoint.setLocalPort(holder.serverPort());
    QVERIFY(!endpoint.Listen());
    QCOMPARE(endpoint.State(), int(SocketEndpoint::sckClosed));
    QCOMPARE(endpoint.lastError().number, 10048);
    QCOMPARE(endpoint.lastError().description, QString("Address in use"));
}

void TestSocketEndpoint::listenOnInvalidPortFails() {
    SocketEndpoint endpoint;
    // Port 0 is rejected here rather than meaning any port, and 65536 and -1 lie outside the
    // 16-bit range.
    for (int port : {0, 65536, -1}) {
        endpoint.setLocalPort(port);
        QVERIFY(!endpoint.Listen());
        QCOMPARE(endpoint.State(), int(SocketEndpoint::sckClosed));
    }
}

void TestSocketEndpoint::connectReportsChosenPortAndConnects() {
    Peer dvr;
    QVERIFY(dvr.listen());
    SocketEndpoint endpoint;
    QSignalSpy connected(&endpoint, &SocketEndpoint::Connected);
    // The host is written with zero-padded octets, and Connect is expected to reach the loopback
    // address with it.
    endpoint.setRemoteHost(QStringLiteral("127.000.000.001"));
    endpoint.setRemotePort(dvr.port());
    QVERIFY(endpoint.Connect());
    // Connect returns at once with the state connecting and the local port already chosen; the
    // Connected signal follows from the event loop.
    QVERIFY(endpoint.LocalPort() > 0);
    const int localPort = endpoint.LocalPort();
    QCOMPARE(endpoint.State(), int(SocketEndpoint::sckConnecting));
    QTRY_COMPARE(connected.size(), 1);
    QCOMPARE(endpoint.State(), int(SocketEndpoint::sckConnected));
    QTRY_VERIFY(dvr.socket);
    // The DVR sees the connection come from the local port that the endpoint reported.
    QCOMPARE(int(dvr.socket->peerPort()), localPort);
    QCOMPARE(endpoint.RemotePort(), dvr.port());
}

void TestSocketEndpoint::connectToRefusedPortRaisesError() {
    SocketEndpoint endpoint;
    QSignalSpy errors(&endpoint, &SocketEndpoint::Error);
    endpoint.setRemoteHost(QStringLiteral("127.0.0.1"));
    // A port just released by freePort has no listener, so the connection is refused.
    endpoint.setRemotePort(freePort());
    QVERIFY(endpoint.Connect());
    QCOMPARE(errors.size(), 0);  // reported later, never from inside Connect
    QTRY_COMPARE(errors.size(), 1);
    // The Error signal carries the number first and the description second.
    QCOMPARE(errors.first().at(0).toInt(), 10061);
    QCOMPARE(errors.first().at(1).toString(), QString("Connection is forcefully rejected"));
}

void TestSocketEndpoint::closeIsAllowedInAnyState() {
    SocketEndpoint endpoint;
    // Close on an endpoint that was never opened is accepted twice and keeps it closed.
    endpoint.Close();
    endpoint.Close();
    QCOMPARE(endpoint.State(), int(SocketEndpoint::sckClosed));
    endpoint.setLocalPort(freePort());
    QVERIFY(endpoint.Listen());
    endpoint.Close();
    QCOMPARE(endpoint.State(), int(SocketEndpoint::sckClosed));
    Peer dvr;
    QVERIFY(!dvr.connectTo(endpoint.LocalPort()));  // no longer listening
    QVERIFY(endpoint.Listen());                     // and the port is free again
}

void TestSocketEndpoint::chattyPeerDoesNotGrowMemory() {
    SocketEndpoint endpoint;
    acceptOnRequest(endpoint);
    Peer dvr;
    QVERIFY(acceptDvr(endpoint, dvr));

    const qint64 before = residentKiB();
    const QByteArray chunk(64 * 1024, 'x');
    constexpr qint64 kTotal = 100LL * 1024 * 1024;
    qint64 written = 0;
    QElapsedTimer clock;
    clock.start();
    while (written < kTotal && clock.elapsed() < 60000) {
        // The peer sends 100 MiB in 64 KiB chunks, keeping at most four chunks queued in its own
        // socket so the test itself never holds much; processing events lets both sockets move
        // data.
        if (dvr.socket->bytesToWrite() < 4 * chunk.size()) {
            dvr.socket->write(chunk);
            written += chunk.size();
        }
        QCoreApplication::processEvents();
    }
    // Waits until the peer's socket has handed all its data to the system.
    QTRY_COMPARE_WITH_TIMEOUT(dvr.socket->bytesToWrite(), qint64(0), 30000);
    const qint64 grownKiB = residentKiB() - before;
    qInfo("peer sent %lld MiB; resident memory grew by %lld KiB", written >> 20, grownKiB);
    QCOMPARE(written, kTotal);
    // Growth under 8 MiB while 100 MiB passed shows the endpoint does not keep the bytes it
    // receives, and the connection must still be up.
    QVERIFY2(grownKiB < 8 * 1024, qPrintable(QString::number(grownKiB)));
    QCOMPARE(endpoint.State(), int(SocketEndpoint::sckConnected));
}

void TestSocketEndpoint::peerThatNeverReadsMakesSendsFail() {
    SocketEndpoint endpoint;
    acceptOnRequest(endpoint);
    endpoint.setLocalPort(freePort());
    QVERIFY(endpoint.Listen());
    // A raw socket with a small receive buffer that is never read.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // With only 4096 bytes of receive buffer, the peer's side fills quickly, so further sends pile
    // up on the endpoint's side.
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(endpoint.LocalPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QTRY_COMPARE(endpoint.State(), int(SocketEndpoint::sckConnected));

    const qint64 before = residentKiB();
    const QString line = QString(1000, u'x') + QStringLiteral("\r\n");
    int sends = 0;
    bool failed = false;
    // Each line is 1002 bytes, and sending goes on until SendData fails or 100000 lines, about 100
    // MB, have been tried.
    for (; sends < 100000 && !failed; ++sends) {
        failed = !endpoint.SendData(line);
        QCoreApplication::processEvents();
    }
    const qint64 grownKiB = residentKiB() - before;
    qInfo("sends failed after %d lines; %lld bytes queued; resident memory grew by %lld KiB", sends,
          endpoint.queuedBytes(), grownKiB);
    QVERIFY(failed);
    // The failure must carry this error number, and the queued total must not exceed
    // SocketEndpoint::kMaxQueuedBytes when sends start failing.
    QCOMPARE(endpoint.lastError().number, 10055);
    QVERIFY(endpoint.queuedBytes() <= SocketEndpoint::kMaxQueuedBytes);
    QVERIFY2(grownKiB < 8 * 1024, qPrintable(QString::number(grownKiB)));
    ::close(fd);
}

QTEST_GUILESS_MAIN(TestSocketEndpoint)
#include "tst_socketendpoint.moc"

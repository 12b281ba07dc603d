/*
 * Drives the Beacon C interface end to end against LoopbackPeer servers and raw sockets. Each case
 * sets up a server or port, registers through a balanced Beacon_Init/Beacon_Exit pair, and checks
 * the result code. It then checks what reached the peer: the connection count, the request line,
 * the headers and the encoded body. Timing cases measure how long a blocked registration takes
 * against the connect and exchange limits.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>

#include "beacon.h"
#include "loopbackpeer.h"

namespace {

struct Registration {
    // serverPort is 0 here; each test sets it to its own peer's port.
    QByteArray serverAddress = "127.0.0.1";
    int32_t serverPort = 0;
    QByteArray ipAddress = "10.0.0.5";
    int32_t ownPort = 2001;
    QByteArray macAddress = "00:1A:2B:3C:4D:5E";
    QByteArray userName = "ixdfnwvisv";
    QByteArray password = "secret";
    QByteArray clientName = "till1";
};

// Registers within a session of its own, as a host does between Beacon_Init and Beacon_Exit.
int32_t registerOnce(const Registration& r) {
    // Init and Exit always come in a pair, so the session count goes back to its previous value.
    Beacon_Init();
    const int32_t result =
        Beacon_Register(r.serverAddress.constData(), r.serverPort, r.ipAddress.constData(),
                        r.ownPort, r.macAddress.constData(), r.userName.constData(),
                        r.password.constData(), r.clientName.constData());
    Beacon_Exit();
    return result;
}

QByteArray body(const QByteArray& request) { return request.mid(request.indexOf("\r\n\r\n") + 4); }

QByteArray headerLine(const QByteArray& request, const QByteArray& name) {
    for (const QByteArray& line : request.left(request.indexOf("\r\n\r\n")).split('\n')) {
        // Header names are matched by case and as an exact "Name:" prefix.
        if (line.startsWith(name + ":")) {
            return line.mid(name.size() + 1).trimmed();
        }
    }
    return {};
}

// A port on which nothing listens: bound once to learn a free number, then released.
quint16 closedPort() {
    // Binding to port 0 takes a free number; closing the socket releases it, so nothing listens
    // there at the time of the call.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace

// These declarations let Registration and Behaviour be used as QTest data columns and read back
// with QFETCH.
Q_DECLARE_METATYPE(Registration)
Q_DECLARE_METATYPE(LoopbackPeer::Behaviour)

class BeaconTest : public QObject {
    Q_OBJECT

  private slots:
    void answerDecidesResult_data();
    void answerDecidesResult();
    void requestIsOneFormPost();
    void fieldsArePercentEncoded_data();
    void fieldsArePercentEncoded();
    void badArgumentsSendNothing_data();
    void badArgumentsSendNothing();
    void missingTextSendsNothing();
    void refusedPort();
    void unresolvableName();
    void silentServerTimesOutWithinExchangeLimit();
    void unansweredConnectTimesOutWithinConnectLimit();
    void registerNeedsOpenSession();
};

void BeaconTest::answerDecidesResult_data() {
    QTest::addColumn<LoopbackPeer::Behaviour>("behaviour");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("expected");

    using B = LoopbackPeer::Behaviour;
    QTest::newRow("200") << B::Answer << QByteArray("HTTP/1.0 200 OK\r\n\r\n") << BEACON_OK;
    QTest::newRow("204 from 1.1") << B::Answer << QByteArray("HTTP/1.1 204 No Content\r\n\r\n")
                                  << BEACON_OK;
    // Only the status line is read, so a 201 with no reason and no blank line still succeeds.
    QTest::newRow("status only, no reason")
        << B::Answer << QByteArray("HTTP/1.0 201\r\n") << BEACON_OK;
    QTest::newRow("403") << B::Answer << QByteArray("HTTP/1.0 403 Forbidden\r\n\r\ndenied")
                         << BEACON_E_REJECTED;
    // Redirects are not followed; any status outside 2xx is a rejection.
    QTest::newRow("302") << B::Answer << QByteArray("HTTP/1.0 302 Found\r\n\r\n")
                         << BEACON_E_REJECTED;
    QTest::newRow("500") << B::Answer << QByteArray("HTTP/1.0 500 Oops\r\n\r\n")
                         << BEACON_E_REJECTED;
    QTest::newRow("not http") << B::Answer << QByteArray("OK\r\n") << BEACON_E_MALFORMED;
    QTest::newRow("two-digit status")
        << B::Answer << QByteArray("HTTP/1.0 20 OK\r\n") << BEACON_E_MALFORMED;
    // The peer closes with no bytes sent, and an empty answer counts as malformed, not as a
    // network failure.
    QTest::newRow("closed unanswered") << B::CloseUnanswered << QByteArray() << BEACON_E_MALFORMED;
}

void BeaconTest::answerDecidesResult() {
    QFETCH(LoopbackPeer::Behaviour, behaviour);
    QFETCH(QByteArray, reply);
    QFETCH(int, expected);

    LoopbackPeer peer(behaviour, reply);
    Registration registration;
    registration.serverPort = peer.port();
    QCOMPARE(registerOnce(registration), expected);
    // Exactly one connection reached the peer, so no registration was retried.
    QCOMPARE(peer.connections(), 1);
}

void BeaconTest::requestIsOneFormPost() {
    LoopbackPeer peer(LoopbackPeer::Behaviour::Answer, "HTTP/1.0 200 OK\r\n\r\n");
    Registration registration;
    registration.serverPort = peer.port();
    QCOMPARE(registerOnce(registration), BEACON_OK);

    const QByteArray request = peer.request();
    QVERIFY2(request.startsWith("POST /register HTTP/1.0\r\n"), request.constData());
    // The port appears in Host because the peer's port is never 80.
    QCOMPARE(headerLine(request, "Host"), "127.0.0.1:" + QByteArray::number(peer.port()));
    QCOMPARE(headerLine(request, "Content-Type"), "application/x-www-form-urlencoded");
    QCOMPARE(headerLine(request, "Content-Length").toInt(), body(request).size());
    QCOMPARE(body(request),
             "ip=10.0.0.5&port=2001&mac=00%3A1A%3A2B%3A3C%3A4D%3A5E"
             "&user=ixdfnwvisv&password=secret&client=till1");
}

void BeaconTest::fieldsArePercentEncoded_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("unreserved") << QByteArray("Az09-._*") << QByteArray("Az09-._*");
    QTest::newRow("space") << QByteArray("till one") << QByteArray("till+one");
    QTest::newRow("form separators") << QByteArray("a&b=c") << QByteArray("a%26b%3Dc");
    QTest::newRow("plus and percent") << QByteArray("1+1%") << QByteArray("1%2B1%25");
    QTest::newRow("tilde and slash") << QByteArray("~/") << QByteArray("%7E%2F");
    QTest::newRow("8-bit") << QByteArray("caf\xE9") << QByteArray("caf%E9");
    QTest::newRow("control") << QByteArray("a\r\nb") << QByteArray("a%0D%0Ab");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void BeaconTest::fieldsArePercentEncoded() {
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, encoded);

    LoopbackPeer peer(LoopbackPeer::Behaviour::Answer, "HTTP/1.0 200 OK\r\n\r\n");
    Registration registration;
    registration.serverPort = peer.port();
    registration.password = raw;
    QCOMPARE(registerOnce(registration), BEACON_OK);
    const QList<QByteArray> fields = body(peer.request()).split('&');
    // Six fields prove that an '&' inside the value was encoded and did not split the body.
    QCOMPARE(fields.size(), 6);
    // The password is the fifth field added, so it sits at index 4; an empty raw value gives just
    // "password=".
    QCOMPARE(fields.at(4), "password=" + encoded);
}

void BeaconTest::badArgumentsSendNothing_data() {
    QTest::addColumn<Registration>("registration");

    Registration r;
    r.serverAddress = "";
    QTest::newRow("empty server address") << r;
    r = {};
    // A line break here would otherwise reach the Host line as an extra header.
    r.serverAddress = "127.0.0.1\r\nX: y";
    QTest::newRow("server address with line break") << r;
    r = {};
    r.serverPort = 65536;
    QTest::newRow("server port above range") << r;
    r = {};
    r.serverPort = -1;
    QTest::newRow("negative server port") << r;
    r = {};
    r.ownPort = 0;
    QTest::newRow("own port zero") << r;
    r = {};
    // Cut to 16 bits this would be 40000, so the row passes only if the full 32-bit value is
    // checked.
    r.ownPort = -25536;
    QTest::newRow("own port negative") << r;
}

void BeaconTest::badArgumentsSendNothing() {
    QFETCH(Registration, registration);

    LoopbackPeer peer(LoopbackPeer::Behaviour::Answer, "HTTP/1.0 200 OK\r\n\r\n");
    // Only rows whose server port is still 0 get the peer's port, so each row carries exactly one
    // bad value.
    if (registration.serverPort == 0) {
        registration.serverPort = peer.port();
    }
    QCOMPARE(registerOnce(registration), BEACON_E_ARGUMENTS);
    QCOMPARE(peer.connections(), 0);
}

void BeaconTest::missingTextSendsNothing() {
    LoopbackPeer peer(LoopbackPeer::Behaviour::Answer, "HTTP/1.0 200 OK\r\n\r\n");
    Beacon_Init();
    // A null text is rejected even though empty texts are allowed.
    QCOMPARE(Beacon_Register("127.0.0.1", peer.port(), nullptr, 2001, "", "", "", ""),
             BEACON_E_ARGUMENTS);
    Beacon_Exit();
    QCOMPARE(peer.connections(), 0);
}

void BeaconTest::refusedPort() {
    Registration registration;
    registration.serverPort = closedPort();
    QCOMPARE(registerOnce(registration), BEACON_E_REFUSED);
}

void BeaconTest::unresolvableName() {
    Registration registration;
    // .invalid is a reserved top-level name that never resolves.
    registration.serverAddress = "dvr.invalid";
    registration.serverPort = 80;
    QCOMPARE(registerOnce(registration), BEACON_E_UNRESOLVED);
}

void BeaconTest::silentServerTimesOutWithinExchangeLimit() {
    // Here the handshake completes in the kernel's listen queue, so connect and send succeed and
    // only the answer is missing.
    LoopbackPeer peer(LoopbackPeer::Behaviour::NeverAccept);
    Registration registration;
    registration.serverPort = peer.port();

    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(registerOnce(registration), BEACON_E_TIMEOUT);
    // The bounds around the 5000 ms exchange limit allow for scheduling slack.
    QVERIFY2(elapsed.elapsed() >= 4900, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY2(elapsed.elapsed() < 6000, qPrintable(QString::number(elapsed.elapsed())));
}

void BeaconTest::unansweredConnectTimesOutWithinConnectLimit() {
    // With a listen queue of one that is already taken, the kernel drops further handshakes.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int queued = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    QCOMPARE(::listen(listener, 0), 0);
    QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    // This connection fills the queue that listen(0) allows, so the registration's handshake below
    // is never completed.
    QCOMPARE(::connect(queued, reinterpret_cast<sockaddr*>(&address), size), 0);

    Registration registration;
    registration.serverPort = ntohs(address.sin_port);
    QElapsedTimer elapsed;
    elapsed.start();
    const int32_t result = registerOnce(registration);
    const qint64 took = elapsed.elapsed();
    ::close(queued);
    ::close(listener);
    QCOMPARE(result, BEACON_E_TIMEOUT);
    // The 3000 ms connect limit ends the attempt, well before the 5000 ms exchange limit.
    QVERIFY2(took >= 2900 && took < 4000, qPrintable(QString::number(took)));
}

void BeaconTest::registerNeedsOpenSession() {
    LoopbackPeer peer(LoopbackPeer::Behaviour::Answer, "HTTP/1.0 200 OK\r\n\r\n");
    const auto attempt = [&] {
        return Beacon_Register("127.0.0.1", peer.port(), "", 2001, "", "", "", "");
    };

    QCOMPARE(attempt(), BEACON_E_NOT_STARTED);
    // The count goes 1, 2, then back to 1, and one open session is enough to register.
    QCOMPARE(Beacon_Init(), 1);
    QCOMPARE(Beacon_Init(), 2);
    QCOMPARE(Beacon_Exit(), 1);
    QCOMPARE(attempt(), BEACON_OK);
    QCOMPARE(Beacon_Exit(), 0);
    // A second Exit keeps the count at 0 instead of going negative.
    QCOMPARE(Beacon_Exit(), 0);
    QCOMPARE(attempt(), BEACON_E_NOT_STARTED);
    // Only the registration made while a session was open reached the peer.
    QCOMPARE(peer.connections(), 1);
}

QTEST_GUILESS_MAIN(BeaconTest)
#include "tst_beacon.moc"

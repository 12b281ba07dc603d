/*
 * Drives SendChannel end to end: the text of each lineDue goes to a SocketEndpoint, which sends it
 * to a Peer acting as the DVR on loopback, and the tests compare the bytes the DVR received. Wire
 * builds that chain, with a handler that accepts the connection request on the same endpoint. Its
 * ticks() helper fires ticks by hand and waits until exactly those bytes have arrived. The cases
 * cover counting lines at a real interval, user text blocks, editing the block while sending,
 * switching modes, and the two ways stop() treats the timer.
 */
#include <QtTest>

#include "peer.h"
#include "sendchannel.h"
#include "socketendpoint.h"
#include "usertext.h"

// A channel wired to a real endpoint with a DVR connected on loopback.
struct Wire {
    // Counting lines for channel 3 are the default; text is declared before sender, so it is
    // already built when sender takes it.
    explicit Wire(SendPolicy policy = counting(3)) : sender(std::move(policy), text) {
        // Accepting on the endpoint that raised the request turns the listening endpoint into the
        // connected one.
        QObject::connect(&endpoint, &SocketEndpoint::ConnectionRequest, &endpoint,
                         [this](long id) { endpoint.Accept(id); });
        // Every line the channel produces goes straight to the endpoint's SendData.
        QObject::connect(&sender, &SendChannel::lineDue, &endpoint,
                         [this](const QString& line) { endpoint.SendData(line); });
    }
    bool open() {
        // Borrows a free port from the system, then releases it so the endpoint can listen on it.
        QTcpServer probe;
        probe.listen(QHostAddress::Any, 0);
        endpoint.setLocalPort(probe.serverPort());
        probe.close();
        // True only when Listen succeeds, the DVR connects, and the endpoint then reports itself
        // connected.
        return endpoint.Listen() && dvr.connectTo(endpoint.LocalPort()) &&
               QTest::qWaitFor([this] { return endpoint.State() == SocketEndpoint::sckConnected; });
    }
    // Runs `count` ticks by hand and waits for their bytes.
    QByteArray ticks(int count) {
        const qsizetype before = dvr.received.size();
        qsizetype sent = 0;
        // A second, temporary connection adds up the characters of the lines these ticks produce,
        // so the wait below knows how many bytes to expect; the text goes out as Latin-1, one byte
        // per character.
        const auto counter = QObject::connect(&sender, &SendChannel::lineDue, &endpoint,
                                              [&](const QString& line) { sent += line.size(); });
        for (int i = 0; i < count; ++i) sender.tick();
        QObject::disconnect(counter);
        // The bytes have settled once the endpoint has nothing queued and the DVR holds exactly
        // the counted bytes; after five seconds it only warns and returns whatever did arrive.
        const auto settled = [&] {
            return endpoint.queuedBytes() == 0 && dvr.received.size() == before + sent;
        };
        if (!QTest::qWaitFor(settled, 5000)) qWarning("not all bytes arrived");
        return dvr.received.mid(before);
    }
    static SendPolicy counting(int channel) {
        // The function builds each line from the sequence number, so channel 3 and number 7 give
        // "POS#3: 7"; the two flags are passed as given.
        return {[channel](int seq) { return QStringLiteral("POS#%1: %2").arg(channel).arg(seq); },
                true, false};
    }

    UserText text;
    SocketEndpoint endpoint;
    SendChannel sender;
    Peer dvr;
};

class TestSendChannel : public QObject {
    Q_OBJECT
  private slots:
    void countingLinesAtInterval();
    void userBlocksOnTheWire_data();
    void userBlocksOnTheWire();
    void editWhileSending();
    void switchingModeKeepsCounters();
    void stopLeavesTimerToNextTick();
    void stopAtOnceWhenAsked();
};

void TestSendChannel::countingLinesAtInterval() {
    Wire wire;
    QVERIFY(wire.open());
    wire.sender.setInterval(50);
    QElapsedTimer clock;
    clock.start();
    wire.sender.StartSending();
    // Sixty-two lines cover one full wrap: numbers 0 to 59, then 0 and 1 again.
    QTRY_VERIFY_WITH_TIMEOUT(wire.dvr.lines().size() >= 62, 10000);
    const qint64 elapsed = clock.elapsed();
    wire.sender.stop();
    const QStringList lines = wire.dvr.lines();
    QCOMPARE(lines.first(), QString("POS#3: 0"));
    QCOMPARE(lines.at(59), QString("POS#3: 59"));
    QCOMPARE(lines.at(60), QString("POS#3: 0"));
    QCOMPARE(lines.at(61), QString("POS#3: 1"));
    // 62 ticks at 50 ms: about three seconds, never faster than the interval.
    QVERIFY2(elapsed >= 62 * 50 - 30, qPrintable(QString::number(elapsed)));
}

void TestSendChannel::userBlocksOnTheWire_data() {
    QTest::addColumn<QString>("block");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QByteArray>("expected");
    // Each line but the last goes out with its own CR LF plus an extra one, the last piece gets a
    // single CR LF, and then the block starts again at A.
    QTest::newRow("A B C") << "A\r\nB\r\nC" << 4 << QByteArray("A\r\n\r\nB\r\n\r\nC\r\nA\r\n\r\n");
    // A block without CR LF is one piece, sent whole with CR LF on every tick.
    QTest::newRow("no CR LF") << "whole" << 2 << QByteArray("whole\r\nwhole\r\n");
    // An empty block sends only CR LF on each tick.
    QTest::newRow("empty") << "" << 3 << QByteArray("\r\n\r\n\r\n");
    QByteArray defaultBytes;
    // The default text ends in CR LF, so splitting gives ten lines and an empty eleventh: ten
    // ticks send the lines with the doubled ending, and the eleventh sends the empty last piece as
    // a lone CR LF.
    for (const QString& line : UserText::defaultText().split("\r\n").mid(0, 10))
        defaultBytes += line.toLatin1() + "\r\n\r\n";
    defaultBytes += "\r\n";
    QTest::newRow("default block, eleven ticks") << UserText::defaultText() << 11 << defaultBytes;
}

void TestSendChannel::userBlocksOnTheWire() {
    QFETCH(QString, block);
    QFETCH(int, ticks);
    QFETCH(QByteArray, expected);
    Wire wire;
    QVERIFY(wire.open());
    // User-text mode needs the text enabled and the channel's copy refreshed from the same block
    // before sending starts.
    wire.text.setEnabled(true);
    wire.text.setText(block);
    wire.sender.refresh(block);
    wire.sender.StartSending();
    QCOMPARE(wire.ticks(ticks), expected);
}

void TestSendChannel::editWhileSending() {
    Wire wire;
    QVERIFY(wire.open());
    wire.text.setEnabled(true);
    wire.text.setText("A\r\nB\r\nC");
    wire.sender.refresh(wire.text.text());
    wire.sender.StartSending();
    QCOMPARE(wire.ticks(1), QByteArray("A\r\n\r\n"));
    wire.text.setText("1\r\n2\r\n3");
    wire.sender.refresh(wire.text.text());
    QCOMPARE(wire.ticks(3), QByteArray("1\r\n\r\n2\r\n3\r\n1\r\n\r\n"));
}

void TestSendChannel::switchingModeKeepsCounters() {
    Wire wire;
    QVERIFY(wire.open());
    // The text is set but not enabled, so the first ticks send counting lines.
    wire.text.setText("A\r\nB\r\nC");
    wire.sender.refresh(wire.text.text());
    wire.sender.StartSending();
    QCOMPARE(wire.ticks(2), QByteArray("POS#3: 0\r\nPOS#3: 1\r\n"));
    // Switching modes keeps both counters, so counting resumes at 2 and the block resumes at B.
    wire.text.setEnabled(true);
    QCOMPARE(wire.ticks(1), QByteArray("A\r\n\r\n"));
    wire.text.setEnabled(false);
    QCOMPARE(wire.ticks(1), QByteArray("POS#3: 2\r\n"));
    wire.text.setEnabled(true);
    QCOMPARE(wire.ticks(1), QByteArray("B\r\n\r\n"));
}

void TestSendChannel::stopLeavesTimerToNextTick() {
    Wire wire;
    QVERIFY(wire.open());
    wire.sender.setInterval(50);
    wire.sender.StartSending();
    QTRY_VERIFY(wire.dvr.lines().size() >= 2);
    // By default stop() leaves the timer running until its next tick, which stops it; after that
    // no more bytes arrive.
    wire.sender.stop();
    QVERIFY(wire.sender.timerActive());
    QTRY_VERIFY(!wire.sender.timerActive());
    const qsizetype sent = wire.dvr.received.size();
    QTest::qWait(150);
    QCOMPARE(wire.dvr.received.size(), sent);
}

void TestSendChannel::stopAtOnceWhenAsked() {
    SendPolicy policy = Wire::counting(1);
    // With stopTimerAtOnce set, stop() halts the timer immediately, and no connection is needed to
    // see it.
    policy.stopTimerAtOnce = true;
    UserText text;
    SendChannel sender(policy, text);
    sender.StartSending();
    QVERIFY(sender.timerActive());
    sender.stop();
    QVERIFY(!sender.timerActive());
}

QTEST_GUILESS_MAIN(TestSendChannel)
#include "tst_sendchannel.moc"

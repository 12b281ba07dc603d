/*
 * Tests the connecting window through its controls, found by object name as "<name>_<channel>".
 * Each test gets a fresh TestEnvironment and FrmStaticClient, with the common address set to
 * loopback, where Peer objects listen as DVRs. selectWithDvr ticks a row and types the DVR's port,
 * connectToDvr also clicks Connect and waits for "Sending", and logOf extracts one channel's
 * messages from the log pane. setTogglePeriod shortens toggling so that timing tests stay quick.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>

#include "connectingchannels.h"
#include "frmstaticclient.h"
#include "peer.h"
#include "testenvironment.h"

namespace {

int freePort() {
    // Port 0 asks the system for any free port; it is released when probe leaves scope, so
    // connecting to it is normally refused.
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

}  // namespace

class TestFrmStaticClient : public QObject {
    Q_OBJECT
  private slots:
    // A fixed English US locale makes the time text in log lines and sent lines match the expected
    // strings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init();
    void cleanup();

    void startState();
    void commonAddressRewritesEveryChannel();
    void badInputsShowOneMessage_data();
    void badInputsShowOneMessage();
    void sixteenChannelsOnDefaultPorts();
    void stopAndStartSendGoesOnCounting();
    void dvrClosingConnectsAgain();
    void refusedPortRetriesAboutOnceASecond();
    void strandedAfterAddressTurnsBad();
    void toggleConnectsSendsAndDisconnects();
    void toggleAtRealPeriod();
    void toggleLeavesUntickedAndUnchangedAlone();
    void closingWritesServerLog();

  private:
    template <typename W = QWidget>
    W* control(const QString& name) {
        W* w = m_window->findChild<W*>(name);
        // qFatal stops the whole run, so a renamed control fails at once rather than through a
        // null pointer.
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    template <typename W = QWidget>
    W* control(const char* name, int channel) {
        return control<W>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(channel));
    }
    void click(const QString& name) { QTest::mouseClick(control(name), Qt::LeftButton); }
    void click(const char* name, int channel) {
        QTest::mouseClick(control(name, channel), Qt::LeftButton);
    }
    void tick(int channel) { click("CheckStatic", channel); }
    void typePort(int channel, int port) {
        auto* box = control<QLineEdit>("txtPort", channel);
        // Selecting first makes the typed digits replace the default port rather than append to
        // it.
        box->selectAll();
        QTest::keyClicks(box, QString::number(port));
    }
    // Ticks the channel and points it at a new DVR listening on loopback.
    bool selectWithDvr(int channel, Peer& dvr) {
        if (!dvr.listen()) return false;
        tick(channel);
        typePort(channel, dvr.port());
        return true;
    }
    // The same, then Connect; true once the channel sends.
    bool connectToDvr(int channel, Peer& dvr) {
        if (!selectWithDvr(channel, dvr)) return false;
        click("cmdConnect", channel);
        // Connecting and the first send happen in the event loop, so this polls for up to five
        // seconds.
        return QTest::qWaitFor([&] { return status(channel) == "Sending"; }, 5000);
    }
    QString status(int channel) { return control<QLabel>("lbStatus", channel)->text(); }
    QString log() { return control<QPlainTextEdit>("txtLog")->toPlainText(); }
    // Log lines of one channel, without number and time stamp.
    QStringList logOf(int channel) {
        QStringList result;
        // Each pane line is number, tab, time stamp, tab, message. For "3\t<time>\tPOS #2:
        // Connected" and channel 2 the result is "Connected".
        const QString field = QStringLiteral("POS #%1: ").arg(channel);
        for (const QString& line : log().split(u'\n')) {
            const QStringList parts = line.split(u'\t');
            if (parts.size() >= 3 && parts[2].startsWith(field))
                result << line.section(u'\t', 2).mid(field.size());
        }
        return result;
    }
    ConnectingChannels& model() { return m_window->connecting(); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FrmStaticClient> m_window;
};

void TestFrmStaticClient::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_window = std::make_unique<FrmStaticClient>(*m_env);
    m_window->show();
    // Waiting for exposure makes clicks and key presses reach a visible window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* common = control<QLineEdit>("DVRIPTotal");
    common->selectAll();
    // Typing replaces the default address, so every channel now points at loopback.
    QTest::keyClicks(common, "127.0.0.1");
}

void TestFrmStaticClient::cleanup() {
    m_window.reset();
    m_env.reset();
}

void TestFrmStaticClient::startState() {
    // Rebuilds the window so it shows the default address before init's typing.
    m_window.reset();
    m_window = std::make_unique<FrmStaticClient>(*m_env);
    m_window->show();
    QCOMPARE(m_window->windowTitle(), QString("Static LAN (DVR=Server POS=Client) - Tillcast 2.5"));
    QCOMPARE(control<QLineEdit>("DVRIPTotal")->text(), QString("10.11.110.100"));
    QCOMPARE(control<QPushButton>("ToggleConn")->text(), QString("Start Toggle Connections"));
    QCOMPARE(control<QPushButton>("UnToggleConn")->text(), QString("Stop Toggle Connections"));
    for (int i = 1; i <= 16; ++i) {
        // Default ports are 2000 plus the channel number, from 2001 to 2016.
        QCOMPARE(control<QLineEdit>("txtPort", i)->text(), QString::number(2000 + i));
        QCOMPARE(control<QLineEdit>("txtIP", i)->text(), QString("10.11.110.100"));
        QCOMPARE(status(i), QString("Not Connected"));
        QVERIFY(control("CheckStatic", i)->isEnabled());
        // Until a row is ticked, only its check box is usable.
        for (const char* name : {"txtIP", "txtPort", "cmdConnect", "cmdDisconnect", "cmdSend",
                                 "cmdStopSend", "HScroll1"})
            QVERIFY2(!control(name, i)->isEnabled(), name);
    }
    QCOMPARE(control<QCheckBox>("CheckStatic", 3)->text(), QString("Static 03"));
    QCOMPARE(control("cmdConnect", 3)->accessibleName(), QString("Connect channel 3"));
}

void TestFrmStaticClient::commonAddressRewritesEveryChannel() {
    auto* common = control<QLineEdit>("DVRIPTotal");
    common->selectAll();
    QTest::keyClicks(common, "10.0");
    for (int i = 1; i <= 16; ++i) QCOMPARE(control<QLineEdit>("txtIP", i)->text(), QString("10.0"));
    // Appending ".0.9" shows the boxes keep following each further keystroke.
    QTest::keyClicks(common, ".0.9");
    QCOMPARE(control<QLineEdit>("txtIP", 16)->text(), QString("10.0.0.9"));
}

void TestFrmStaticClient::badInputsShowOneMessage_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prompt");
    // A port must be digits from 1 to 65535 and the address four parts each up to 255; when both
    // fail, a single prompt holds both lines, port first.
    QTest::newRow("empty port") << ""
                                << "127.0.0.1"
                                << "POS 3: Invalid Port of DVR.\r\n";
    QTest::newRow("letter in port") << "20a3"
                                    << "127.0.0.1"
                                    << "POS 3: Invalid Port of DVR.\r\n";
    QTest::newRow("port zero") << "0"
                               << "127.0.0.1"
                               << "POS 3: Invalid Port of DVR.\r\n";
    QTest::newRow("port too large") << "65536"
                                    << "127.0.0.1"
                                    << "POS 3: Invalid Port of DVR.\r\n";
    QTest::newRow("three-part address") << "2003"
                                        << "1.2.3"
                                        << "POS 3: Invalid IP of DVR.\r\n";
    QTest::newRow("both") << "x"
                          << "256.1.1.1"
                          << "POS 3: Invalid Port of DVR.\r\nPOS 3: Invalid IP of DVR.\r\n";
}

void TestFrmStaticClient::badInputsShowOneMessage() {
    QFETCH(QString, port);
    QFETCH(QString, address);
    QFETCH(QString, prompt);
    tick(3);
    auto* portBox = control<QLineEdit>("txtPort", 3);
    portBox->selectAll();
    QTest::keyClick(portBox, Qt::Key_Delete);
    QTest::keyClicks(portBox, port);
    auto* addressBox = control<QLineEdit>("txtIP", 3);
    addressBox->selectAll();
    QTest::keyClicks(addressBox, address);
    click("cmdConnect", 3);
    // Exactly one message box, no log line, and the channel stays off with Connect still usable.
    QCOMPARE(m_env->messages.size(), 1);
    QCOMPARE(m_env->messages[0].prompt, prompt);
    QCOMPARE(m_env->messages[0].caption, QString("Tillcast 2.5"));
    QCOMPARE(m_env->messages[0].icon, QMessageBox::Warning);
    QCOMPARE(m_env->messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(control("cmdConnect", 3)->isEnabled());
    QVERIFY(!model().isConnOn(3));
    QCOMPARE(log(), QString());
}

void TestFrmStaticClient::sixteenChannelsOnDefaultPorts() {
    std::vector<std::unique_ptr<Peer>> dvrs;
    for (int i = 1; i <= 16; ++i) {
        dvrs.push_back(std::make_unique<Peer>());
        if (!dvrs.back()->listen(2000 + i))
            QSKIP("a port from 2001 to 2016 is busy on this machine");
    }
    click("CheckStaticAll");
    click("cmdConnectAll");
    for (int i = 1; i <= 16; ++i) {
        QTRY_COMPARE(status(i), QString("Sending"));
        // Shorten the interval so that lines arrive quickly.
        control<QScrollBar>("HScroll1", i)->setValue(50);
    }
    for (int i = 1; i <= 16; ++i) {
        Peer& dvr = *dvrs[static_cast<std::size_t>(i - 1)];
        QTRY_VERIFY(dvr.lines().size() >= 2);
        const QString prefix = QStringLiteral("POS Nr%1: ").arg(i);
        // Each line carries the channel, a sequence number from 0 and the environment's time.
        QCOMPARE(dvr.lines().at(0), prefix + "0 3/5/10 2:07:09 PM");
        QCOMPARE(dvr.lines().at(1), prefix + "1 3/5/10 2:07:09 PM");
        // One accept per DVR shows no channel dropped and reconnected.
        QCOMPARE(dvr.accepted, 1);
        QVERIFY(logOf(i).first().startsWith("Connecting using PC port #"));
        QVERIFY(logOf(i).first().endsWith(QStringLiteral(" to DVR port #%1.").arg(2000 + i)));
        QVERIFY(logOf(i).contains("Connected"));
        QVERIFY(logOf(i).contains("Start Transmitting"));
    }
    click("cmdDisconnectAll");
    for (int i = 1; i <= 16; ++i) QCOMPARE(status(i), QString("Not Connected"));
}

void TestFrmStaticClient::stopAndStartSendGoesOnCounting() {
    Peer dvr;
    QVERIFY(connectToDvr(1, dvr));
    // The bar starts at 50 and the timer follows it from the first connection.
    QCOMPARE(control<QLineEdit>("txtSpeed", 1)->text(), QString("50 miliseconds"));
    // The sender's interval matches the bar from the first connection on.
    QCOMPARE(model().sender(1).interval(), 50);
    QTRY_VERIFY(dvr.lines().size() >= 17);
    click("cmdStopSend", 1);
    QCOMPARE(status(1), QString("Connected"));
    QVERIFY(control("cmdSend", 1)->isEnabled());
    const int sent = int(dvr.lines().size());
    // The pause shows nothing more arrives after Stop Send.
    QTest::qWait(200);
    QCOMPARE(int(dvr.lines().size()), sent);
    click("cmdSend", 1);
    QTRY_VERIFY(dvr.lines().size() > sent);
    // Counting resumes where it stopped and wraps at 60: after 65 lines the next begins "POS Nr1:
    // 5 ".
    QVERIFY(dvr.lines().at(sent).startsWith(QStringLiteral("POS Nr1: %1 ").arg(sent % 60)));
    QVERIFY(logOf(1).contains("Stop Transmiting"));
}

void TestFrmStaticClient::dvrClosingConnectsAgain() {
    Peer dvr;
    QVERIFY(connectToDvr(2, dvr));
    QTRY_VERIFY(dvr.lines().size() >= 3);
    dvr.close();
    // A second accept shows the channel connected again after the DVR closed, without waiting the
    // retry delay.
    QTRY_COMPARE(dvr.accepted, 2);
    QTRY_COMPARE(status(2), QString("Sending"));
    const QStringList lines = logOf(2);
    const qsizetype ended = lines.indexOf("DVR has ended the connection.");
    // The log runs Stop Transmiting, the DVR's ending, a new Connecting line, then Connected.
    QVERIFY(ended > 0);
    QCOMPARE(lines.at(ended - 1), QString("Stop Transmiting"));
    QVERIFY(lines.at(ended + 1).startsWith("Connecting using PC port #"));
    QCOMPARE(lines.at(ended + 2), QString("Connected"));
}

void TestFrmStaticClient::refusedPortRetriesAboutOnceASecond() {
    tick(4);
    typePort(4, freePort());
    QElapsedTimer clock;
    clock.start();
    click("cmdConnect", 4);
    // Seven lines are three Connecting and error pairs plus the fourth attempt's Connecting.
    QTRY_VERIFY_WITH_TIMEOUT(logOf(4).count() >= 7, 10000);
    const qint64 elapsed = clock.elapsed();
    const QStringList lines = logOf(4);
    for (int i = 0; i < 6; i += 2) {
        QVERIFY(lines.at(i).startsWith("Connecting using PC port #"));
        QCOMPARE(lines.at(i + 1),
                 QString("TCP Server Error #10061\tConnection is forcefully rejected"));
    }
    // Four attempts with three pauses of a second between them.
    QVERIFY2(elapsed >= 2700, qPrintable(QString::number(elapsed)));
    // While retrying, the Disconnect button reads "Stop Connecting".
    QCOMPARE(control<QPushButton>("cmdDisconnect", 4)->text(), QString("Stop Connecting"));
    click("cmdDisconnect", 4);
    QCOMPARE(logOf(4).last(), QString("Disconnecting"));
    const qsizetype after = logOf(4).size();
    // Waiting longer than the one-second retry delay shows the pending retry timer was stopped.
    QTest::qWait(1500);
    QCOMPARE(logOf(4).size(), after);  // the pending attempt was called off
}

void TestFrmStaticClient::strandedAfterAddressTurnsBad() {
    Peer dvr;
    QVERIFY(connectToDvr(1, dvr));
    auto* common = control<QLineEdit>("DVRIPTotal");
    common->selectAll();
    QTest::keyClicks(common, "999.1.1.1");
    // A bad address does not touch a live connection; it is checked only when the channel connects
    // again.
    QCOMPARE(status(1), QString("Sending"));  // the connection stays
    dvr.close();
    // The reconnect after the DVR closes finds the bad address and warns once, leaving connOn set
    // with only Disconnect and the bar usable.
    QTRY_COMPARE(m_env->messages.size(), 1);
    QCOMPARE(m_env->messages[0].prompt, QString("POS 1: Invalid IP of DVR.\r\n"));
    QCOMPARE(status(1), QString("Not Connected"));
    QVERIFY(model().isConnOn(1));
    for (const char* name :
         {"CheckStatic", "txtIP", "txtPort", "cmdConnect", "cmdSend", "cmdStopSend"})
        QVERIFY2(!control(name, 1)->isEnabled(), name);
    QVERIFY(control("cmdDisconnect", 1)->isEnabled());
    QVERIFY(control("HScroll1", 1)->isEnabled());
    click("cmdDisconnect", 1);
    QVERIFY(!model().isConnOn(1));
    QVERIFY(control("cmdConnect", 1)->isEnabled());
    QVERIFY(control("CheckStatic", 1)->isEnabled());
}

void TestFrmStaticClient::toggleConnectsSendsAndDisconnects() {
    // 1.5 s keeps the toggle cycle short enough for QTRY timeouts.
    model().setTogglePeriod(std::chrono::milliseconds(1500));
    Peer dvr;
    QVERIFY(selectWithDvr(5, dvr));
    click("ToggleConn");
    QVERIFY(model().isToggleOn(5));
    // The bar is hidden while toggling, and the 500 ms toggle send interval is logged once.
    QVERIFY(!control("HScroll1", 5)->isVisible());
    QCOMPARE(logOf(5), QStringList{"Interval Time set in 500 miliseconds."});
    QTest::qWait(1000);
    // The first connection comes after a full period, not when toggling starts.
    QCOMPARE(status(5), QString("Not Connected"));
    QTRY_COMPARE(status(5), QString("Sending"));
    QTRY_VERIFY_WITH_TIMEOUT(dvr.lines().size() >= 2, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(status(5), QString("Not Connected"), 3000);
    QCOMPARE(logOf(5).last(), QString("Disconnecting"));
    // About 1500 ms connected at one line per 500 ms.
    QVERIFY(dvr.lines().size() >= 2 && dvr.lines().size() <= 4);
    QTRY_COMPARE_WITH_TIMEOUT(status(5), QString("Sending"), 3000);

    click("UnToggleConn");
    QVERIFY(!model().isToggleOn(5));
    QVERIFY(control("HScroll1", 5)->isVisible());
    // Stopping toggling shows the bar again at 500 and leaves the connection as it stood.
    QCOMPARE(control<QScrollBar>("HScroll1", 5)->value(), 500);
    QTest::qWait(2000);
    QCOMPARE(status(5), QString("Sending"));  // left as it stood
}

void TestFrmStaticClient::toggleAtRealPeriod() {
    Peer dvr;
    QVERIFY(selectWithDvr(6, dvr));
    QElapsedTimer clock;
    clock.start();
    click("ToggleConn");
    QTRY_COMPARE_WITH_TIMEOUT(status(6), QString("Sending"), 7000);
    const qint64 connectedAt = clock.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(status(6), QString("Not Connected"), 7000);
    const qint64 disconnectedAt = clock.elapsed();
    // The first connection comes about 5000 ms after the click, and the channel stays connected
    // for at least one more period.
    QVERIFY2(connectedAt >= 4900 && connectedAt < 6500, qPrintable(QString::number(connectedAt)));
    QVERIFY2(disconnectedAt - connectedAt >= 4800, qPrintable(QString::number(disconnectedAt)));
    // About five seconds at one line per 500 ms.
    QVERIFY(dvr.lines().size() >= 8 && dvr.lines().size() <= 12);
}

void TestFrmStaticClient::toggleLeavesUntickedAndUnchangedAlone() {
    model().setTogglePeriod(std::chrono::milliseconds(300));
    // Nothing ticked: nothing changes.
    click("ToggleConn");
    for (int i = 1; i <= 16; ++i) QVERIFY(!model().isToggleOn(i));
    // With no row ticked, toggling sets no state and writes no log line.
    QCOMPARE(log(), QString());
    // A bar already at 500 gets no interval line.
    tick(7);
    control<QScrollBar>("HScroll1", 7)->setValue(500);
    const qsizetype before = logOf(7).size();
    // A refused port keeps the toggle cycling without a DVR.
    typePort(7, freePort());
    click("ToggleConn");
    QCOMPARE(logOf(7).size(), before);
    // connOn turning on and then off shows the toggle drives unticked ports too once ticked.
    QTRY_VERIFY(model().isConnOn(7));
    QTRY_VERIFY(!model().isConnOn(7));
    click("UnToggleConn");
}

void TestFrmStaticClient::closingWritesServerLog() {
    tick(1);
    // A disabled button ignores the click, so nothing is logged.
    click("cmdDisconnect", 1);  // disabled: nothing happens
    QCOMPARE(log(), QString());
    typePort(1, freePort());
    click("cmdConnect", 1);
    const QString pane = log();
    m_window->close();
    QCOMPARE(m_env->endCount, 1);
    // The name is LOG_STATIC_DVR_Server_ followed by the environment's time stamp.
    QFile file(m_env->folder.filePath("LOGS/LOG_STATIC_DVR_Server_2010y3m5d_14h7m9s.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds the pane's lines ending in CR LF, then one blank line.
    QCOMPARE(QString::fromLatin1(file.readAll()), QString(pane).replace("\n", "\r\n") + "\r\n\r\n");
}

QTEST_MAIN(TestFrmStaticClient)
#include "tst_frmstaticclient.moc"

/*
 * Tests the listening window through its controls, found by object name as "<name>_<channel>".
 * Each test gets a fresh TestEnvironment and FrmStatic; listen ticks a row, types a port and
 * clicks Connect, and serve connects a Peer as the DVR and waits for "Sending". logged strips
 * numbers and time stamps from the log pane, and on and counting build the expected messages and
 * sent lines. Status colours are read from a label's style sheet or, when it has none, its
 * palette.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>
#include <memory>
#include <vector>

#include "frmstatic.h"
#include "lanchannels.h"
#include "peer.h"
#include "testenvironment.h"

namespace {

constexpr int kChannels = 16;
// The file name is the listening prefix followed by the environment's time stamp.
const QString kLogFile = QStringLiteral("LOG_STATIC_DVR_Client_2010y3m5d_14h7m9s.txt");
// Not Connected shows red on white, Listening yellow on black, and a connection green on black.
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);

// init checks every one of these exists on every row, so tests use control<> without null checks.
const char* const kRowControls[] = {"CheckStatic",   "lbStatus", "txtPort",     "cmdConnect",
                                    "cmdDisconnect", "cmdSend",  "cmdStopSend", "txtStatic",
                                    "HScroll1",      "txtSpeed"};
const char* const kWindowControls[] = {
    "CheckStaticAll", "cmdConnectAll", "cmdDisconnectAll", "cmdSendAll", "cmdStopSendAll", "txtLog",
    "cmdClearLogs",   "Check1",        "EnableUserConfig", "txtInput",   "Image1"};

// A free port: taken from the system, then released.
int freePort() {
    QTcpServer probe;
    // Port 0 asks the system for any free port; it is released when probe leaves scope, and
    // another program could take it meanwhile.
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

QString listening(int port) {
    return QStringLiteral("Listening in port #") + QString::number(port) + u'.';
}

QString interval(int milliseconds) {
    return QStringLiteral("Interval Time set in ") + QString::number(milliseconds) +
           QStringLiteral(" miliseconds.");
}

// The counting lines a channel sends, from `from` on, without CR LF.
QStringList counting(int channel, int from, int count) {
    QStringList lines;
    for (int seq = from; seq < from + count; ++seq)
        lines << QStringLiteral("POS#%1: %2").arg(channel).arg(seq);
    return lines;
}

// Log messages of one channel as the pane shows them after the time stamp.
QStringList on(int channel, const QStringList& messages) {
    QStringList fields;
    for (const QString& message : messages)
        fields << QStringLiteral("POS #%1: ").arg(channel) + message;
    return fields;
}

// Background and text colour of a status label, from its style sheet or else its palette.
std::pair<QColor, QColor> coloursOf(const QLabel* label) {
    static const QRegularExpression background(
        QStringLiteral("background-color\\s*:\\s*([^;}\\s]+)"));
    // The lookbehind stops the "color" inside "background-color" from matching as the text colour.
    static const QRegularExpression text(QStringLiteral("(?<![-\\w])color\\s*:\\s*([^;}\\s]+)"));
    const QString sheet = label->styleSheet();
    // A label with no style sheet takes its colours from its palette roles instead.
    if (sheet.isEmpty()) {
        return {label->palette().color(label->backgroundRole()),
                label->palette().color(label->foregroundRole())};
    }
    // A missing match makes an invalid QColor, which then fails the comparison.
    return {QColor(background.match(sheet).captured(1)), QColor(text.match(sheet).captured(1))};
}

// A DVR that connects with a tiny receive window and never reads.
class StalledPeer {
  public:
    // A raw socket lets the receive buffer be set before connecting, so the peer advertises a
    // small window and the sender's buffers fill when it never reads.
    explicit StalledPeer(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        const int small = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<quint16>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A blocking connect returns once the system completes the handshake against the channel's
        // listening socket.
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // The descriptor is closed here; copying is deleted so it is never closed twice.
    ~StalledPeer() { ::close(m_fd); }
    StalledPeer(const StalledPeer&) = delete;
    StalledPeer& operator=(const StalledPeer&) = delete;

    bool connected() const { return m_connected; }

  private:
    int m_fd;
    bool m_connected = false;
};

}  // namespace

class TestFrmStatic : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsIdleChannels();
    void connectingPeerGetsCountingLines();
    void linesFollowTheOneSecondInterval();
    void peerLeavingMakesChannelListenAgain_data();
    void peerLeavingMakesChannelListenAgain();
    void secondPeerIsRefusedWhileConnected();
    void badPortWarnsAndChangesNothing_data();
    void badPortWarnsAndChangesNothing();
    void portHeldByAnotherProgramLeavesChannelSelected();
    void portTakenWhileConnectedStopsRelistening();
    void connectAllListensOnTickedChannelsOnly();
    void enableAllSkipsBusyChannelsAndDisconnectAllFreesThem();
    void disconnectEndsListeningOrSending_data();
    void disconnectEndsListeningOrSending();
    void stopSendAndStartSend();
    void startSendWithoutConnectionDoesNothing();
    void sendAllAndStopSendAll();
    void everyConnectSetsIntervalBackTo1000();
    void peerThatNeverReadsIsDroppedAndListenedForAgain();
    void wholeRunIsLoggedInOrder();
    void clearLogsEmptiesPaneAndNumberingGoesOn();
    void closingFlushesLog_data();
    void closingFlushesLog();
    void userTextIsSentLineByLine_data();
    void userTextIsSentLineByLine();
    void defaultUserTextIsSentWithBlankLines();
    void defaultPortsAreListenedOn();

  private:
    template <typename T>
    T* control(const char* name, int channel) const {
        return m_window->findChild<T*>(
            QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(channel));
    }
    template <typename T>
    T* control(const char* name) const {
        return m_window->findChild<T*>(QLatin1String(name));
    }
    QString status(int channel) const { return control<QLabel>("lbStatus", channel)->text(); }
    std::pair<QColor, QColor> statusColours(int channel) const {
        return coloursOf(control<QLabel>("lbStatus", channel));
    }
    bool enabled(const char* name, int channel) const {
        return control<QWidget>(name, channel)->isEnabled();
    }

    void click(QAbstractButton* button);
    void click(const char* name, int channel) { click(control<QAbstractButton>(name, channel)); }
    void click(const char* name) { click(control<QAbstractButton>(name)); }
    void typePort(int channel, const QString& text);
    void typeUserText(const QString& text);
    void moveInterval(int channel, int milliseconds) {
        control<QScrollBar>("HScroll1", channel)->setValue(milliseconds);
    }
    // Ticks the channel, types its port and clicks Connect; true when it then listens.
    bool listen(int channel, int port);
    // Connects `dvr` to a listening channel; true once the channel sends.
    bool serve(Peer& dvr, int channel, int port);
    QString paneText() const { return control<QPlainTextEdit>("txtLog")->toPlainText(); }
    // What each log line carries after its number and time stamp.
    QStringList logged() const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FrmStatic> m_window;
};

void TestFrmStatic::initTestCase() {
    // A fixed English US locale makes the time stamps in log lines match "2:07:09" and "PM".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFrmStatic::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_window = std::make_unique<FrmStatic>(*m_env);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    for (int channel = 1; channel <= kChannels; ++channel) {
        for (const char* name : kRowControls) QVERIFY2(control<QWidget>(name, channel), name);
    }
    // Every test relies on these controls existing, so a missing name fails here.
    for (const char* name : kWindowControls) QVERIFY2(control<QWidget>(name), name);
}

void TestFrmStatic::cleanup() {
    m_window.reset();
    m_env.reset();
}

void TestFrmStatic::click(QAbstractButton* button) {
    QPoint at = button->rect().center();
    if (qobject_cast<QCheckBox*>(button)) {
        // Aim at the box itself: a wide check box's caption does not reach its middle.
        const int side = button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button);
        // Clicking half the indicator width from the left edge hits the box, whatever the
        // caption's width.
        at = QPoint(side / 2 + 1, button->height() / 2);
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void TestFrmStatic::typePort(int channel, const QString& text) {
    auto* box = control<QLineEdit>("txtPort", channel);
    // Ctrl+A selects the whole port; an empty text then deletes it, since typing nothing would
    // leave the selection.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

void TestFrmStatic::typeUserText(const QString& text) {
    auto* box = control<QPlainTextEdit>("txtInput");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Return between lines gives the box the same text as typed, which the tests compare
        // afterwards.
        if (i > 0) QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines[i]);
    }
}

bool TestFrmStatic::listen(int channel, int port) {
    auto* check = control<QCheckBox>("CheckStatic", channel);
    if (!check->isChecked()) click(check);
    typePort(channel, QString::number(port));
    click("cmdConnect", channel);
    // Listen happens inside the click, so the status can be checked at once.
    return status(channel) == QLatin1String("Listening");
}

bool TestFrmStatic::serve(Peer& dvr, int channel, int port) {
    return dvr.connectTo(port) &&
           QTest::qWaitFor([&] { return status(channel) == QLatin1String("Sending"); }, 5000);
}

QStringList TestFrmStatic::logged() const {
    // A line is digits, tab, a time stamp without tabs, tab, then the message.
    static const QRegularExpression shape(QStringLiteral("^\\d+\\t[^\\t]*\\t(.*)$"));
    QStringList fields;
    const QString text = paneText();
    // Splitting an empty pane would yield one empty line, so it returns no entries.
    if (text.isEmpty()) return fields;
    for (const QString& line : text.split(u'\n')) {
        const QRegularExpressionMatch match = shape.match(line);
        // A line of the wrong shape is kept with a marker so that a comparison shows it.
        fields << (match.hasMatch() ? match.captured(1) : QStringLiteral("<malformed> ") + line);
    }
    return fields;
}

void TestFrmStatic::loadShowsIdleChannels() {
    QCOMPARE(m_window->windowTitle(),
             QString("Static LAN (DVR= Client POS=Server) - Tillcast 2.5"));
    for (int channel = 1; channel <= kChannels; ++channel) {
        const QByteArray row = QByteArray::number(channel);
        auto* check = control<QCheckBox>("CheckStatic", channel);
        // Captions number channels with two digits, as "Static 03".
        QCOMPARE(check->text(), QStringLiteral("Static %1").arg(channel, 2, 10, QLatin1Char('0')));
        QVERIFY2(check->isEnabled(), row);
        QVERIFY2(!check->isChecked(), row);

        QCOMPARE(status(channel), QString("Not Connected"));
        const auto [background, text] = statusColours(channel);
        QCOMPARE(background, kRed);
        QCOMPARE(text, kWhite);

        QCOMPARE(control<QLineEdit>("txtPort", channel)->text(), QString::number(2000 + channel));
        QCOMPARE(control<QPushButton>("cmdConnect", channel)->text(), QString("Connect"));
        QCOMPARE(control<QPushButton>("cmdDisconnect", channel)->text(), QString("Disconnect"));
        QCOMPARE(control<QPushButton>("cmdSend", channel)->text(), QString("Start Send"));
        QCOMPARE(control<QPushButton>("cmdStopSend", channel)->text(), QString("Stop Send"));
        for (const char* name :
             {"txtPort", "cmdConnect", "cmdDisconnect", "cmdSend", "cmdStopSend", "HScroll1"})
            QVERIFY2(!enabled(name, channel),
                     qPrintable(QStringLiteral("%1_%2").arg(name).arg(channel)));
        // The bar starts at 50, yet Connect moves it to 1000.
        QCOMPARE(control<QScrollBar>("HScroll1", channel)->value(), 50);
        for (const char* name : {"txtStatic", "txtSpeed"}) {
            auto* box = control<QLineEdit>(name, channel);
            QVERIFY(box->text().isEmpty());
            QVERIFY(box->isReadOnly());
        }
    }
    for (const char* name : kWindowControls) QVERIFY2(control<QWidget>(name)->isEnabled(), name);
    QVERIFY(!control<QCheckBox>("CheckStaticAll")->isChecked());
    QVERIFY(control<QCheckBox>("Check1")->isChecked());
    QVERIFY(!control<QCheckBox>("EnableUserConfig")->isChecked());
    QVERIFY(control<QPlainTextEdit>("txtLog")->isReadOnly());
    QVERIFY(paneText().isEmpty());
}

void TestFrmStatic::connectingPeerGetsCountingLines() {
    const int port = freePort();
    QVERIFY(listen(7, port));
    // Connect logs the interval reset to 1000 before the port it listens on.
    QCOMPARE(logged(), on(7, {interval(1000), listening(port)}));
    QCOMPARE(statusColours(7), std::make_pair(kYellow, kBlack));
    QCOMPARE(control<QPushButton>("cmdDisconnect", 7)->text(), QString("Stop Connecting"));
    QVERIFY(enabled("cmdDisconnect", 7));
    QVERIFY(enabled("HScroll1", 7));
    for (const char* name : {"CheckStatic", "txtPort", "cmdConnect", "cmdSend", "cmdStopSend"})
        QVERIFY2(!enabled(name, 7), name);
    QCOMPARE(control<QScrollBar>("HScroll1", 7)->value(), 1000);
    QCOMPARE(control<QLineEdit>("txtSpeed", 7)->text(), QString("1000 miliseconds"));

    Peer dvr;
    QVERIFY(serve(dvr, 7, port));
    QCOMPARE(logged(), on(7, {interval(1000), listening(port), "Connected", "Start Transmitting"}));
    QCOMPARE(statusColours(7), std::make_pair(kGreen, kBlack));
    QCOMPARE(control<QPushButton>("cmdDisconnect", 7)->text(), QString("Disconnect"));
    QVERIFY(enabled("cmdDisconnect", 7));
    QVERIFY(enabled("cmdStopSend", 7));
    QVERIFY(!enabled("cmdSend", 7));

    // 50 ms lets five lines arrive quickly.
    moveInterval(7, 50);
    QTRY_VERIFY(dvr.lines().size() >= 5);
    // Each counting line ends in CR LF, and counting starts at 0.
    QVERIFY(dvr.received.startsWith("POS#7: 0\r\nPOS#7: 1\r\n"));
    QCOMPARE(dvr.lines().mid(0, 5), counting(7, 0, 5));
    // The row's text box shows the last line sent.
    QVERIFY(control<QLineEdit>("txtStatic", 7)->text().startsWith(QLatin1String("POS#7: ")));
    QCOMPARE(status(7), QString("Sending"));
}

void TestFrmStatic::linesFollowTheOneSecondInterval() {
    const int port = freePort();
    QVERIFY(listen(1, port));
    Peer dvr;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(serve(dvr, 1, port));
    QTRY_VERIFY_WITH_TIMEOUT(dvr.lines().size() >= 1, 5000);
    const qint64 first = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(dvr.lines().size() >= 2, 5000);
    const qint64 second = clock.elapsed();
    QCOMPARE(dvr.lines().mid(0, 2), counting(1, 0, 2));
    // At the 1000 ms interval the first line comes about a second after connecting; the bounds
    // allow for timing.
    QVERIFY2(first >= 800 && first <= 1800, qPrintable(QString::number(first)));
    QVERIFY2(second - first >= 700 && second - first <= 1500,
             qPrintable(QString::number(second - first)));
}

void TestFrmStatic::peerLeavingMakesChannelListenAgain_data() {
    QTest::addColumn<bool>("stoppedFirst");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("farewell");  // how the channel logs the DVR's going
    const QString closed = QStringLiteral("^DVR has ended the connection\\.$");
    // A reset may be logged as an ended connection or as a server error, so its row takes either.
    QTest::newRow("closed") << false << false << closed;
    QTest::newRow("closed after Stop Send") << true << false << closed;
    QTest::newRow("reset") << false << true
                           << "^(DVR has ended the connection\\.|TCP Server Error #\\d+\\t.+)$";
}

void TestFrmStatic::peerLeavingMakesChannelListenAgain() {
    QFETCH(bool, stoppedFirst);
    QFETCH(bool, reset);
    QFETCH(QString, farewell);
    const int port = freePort();
    QVERIFY(listen(4, port));
    Peer first;
    QVERIFY(serve(first, 4, port));
    moveInterval(4, 50);
    QTRY_VERIFY(first.lines().size() >= 3);
    // Either way "Stop Transmiting" is written once: by the click, or when the DVR goes.
    if (stoppedFirst) click("cmdStopSend", 4);

    if (reset)
        first.reset();
    else
        first.close();
    QTRY_COMPARE(status(4), QString("Listening"));
    QStringList log = logged();
    // Nine entries: the eight expected ones plus the farewell at index 6.
    QCOMPARE(log.size(), 9);
    const QString goodbye = log.takeAt(6);
    // mid(8) drops the eight characters of "POS #4: " before matching.
    QVERIFY2(QRegularExpression(farewell).match(goodbye.mid(8)).hasMatch(), qPrintable(goodbye));
    QVERIFY(goodbye.startsWith(QLatin1String("POS #4: ")));
    QCOMPARE(log, on(4, {interval(1000), listening(port), "Connected", "Start Transmitting",
                         interval(50), "Stop Transmiting", interval(1000), listening(port)}));
    QCOMPARE(status(4), QString("Listening"));
    // After the DVR leaves, the channel listens again and its Disconnect button reads "Stop
    // Connecting".
    QCOMPARE(control<QPushButton>("cmdDisconnect", 4)->text(), QString("Stop Connecting"));
    QVERIFY(enabled("cmdDisconnect", 4));
    QVERIFY(!enabled("cmdSend", 4));
    QVERIFY(!enabled("cmdStopSend", 4));

    Peer second;
    QVERIFY(serve(second, 4, port));
    moveInterval(4, 50);
    QTRY_VERIFY(second.lines().size() >= 2);
    // A new DVR gets counting from 0 again.
    QCOMPARE(second.lines().mid(0, 2), counting(4, 0, 2));
}

void TestFrmStatic::secondPeerIsRefusedWhileConnected() {
    const int port = freePort();
    QVERIFY(listen(2, port));
    Peer first;
    QVERIFY(serve(first, 2, port));

    Peer second;
    // While one DVR is connected the port no longer accepts, so a second is refused.
    QVERIFY(!second.connectTo(port));
    QCOMPARE(second.socket->error(), QAbstractSocket::ConnectionRefusedError);

    moveInterval(2, 50);
    QTRY_VERIFY(first.lines().size() >= 2);
    QCOMPARE(first.lines().mid(0, 2), counting(2, 0, 2));
    // A single Connected line shows the refused peer left no trace in the log.
    QCOMPARE(logged().count(QStringLiteral("POS #2: Connected")), 1);
    QCOMPARE(status(2), QString("Sending"));
}

void TestFrmStatic::badPortWarnsAndChangesNothing_data() {
    QTest::addColumn<QString>("port");
    QTest::newRow("empty") << "";
    QTest::newRow("letter inside") << "20a1";
    QTest::newRow("leading blank") << " 2001";
    QTest::newRow("sign") << "+2001";
    QTest::newRow("zero") << "0";
    // A port must be plain digits from 1 to 65535; a blank, a sign or a value beyond 32 bits all
    // count as invalid.
    QTest::newRow("above 65535") << "65536";
    QTest::newRow("beyond 32 bits") << "99999999999";
}

void TestFrmStatic::badPortWarnsAndChangesNothing() {
    QFETCH(QString, port);
    click("CheckStatic", 3);
    typePort(3, port);
    // The box takes any text, so checking happens only on Connect.
    QCOMPARE(control<QLineEdit>("txtPort", 3)->text(), port);
    click("cmdConnect", 3);

    QCOMPARE(m_env->messages.size(), 1);
    const MessageRequest& message = m_env->messages.first();
    QCOMPARE(message.prompt, QString("POS 3: Invalid Port of DVR.\r\n"));
    QCOMPARE(message.caption, QString("Tillcast 2.5"));
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The check comes before the interval reset, so a bad port writes no log line and leaves the
    // bar at 50.
    QVERIFY(logged().isEmpty());
    QCOMPARE(status(3), QString("Not Connected"));
    QVERIFY(control<QCheckBox>("CheckStatic", 3)->isChecked());
    for (const char* name : {"CheckStatic", "txtPort", "cmdConnect"})
        QVERIFY2(enabled(name, 3), name);
    for (const char* name : {"cmdDisconnect", "cmdSend", "cmdStopSend", "HScroll1"})
        QVERIFY2(!enabled(name, 3), name);
    QCOMPARE(control<QScrollBar>("HScroll1", 3)->value(), 50);
    QVERIFY(control<QLineEdit>("txtSpeed", 3)->text().isEmpty());
}

void TestFrmStatic::portHeldByAnotherProgramLeavesChannelSelected() {
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    const int port = holder.serverPort();
    QVERIFY(!listen(6, port));

    // The interval line is still written, then the bind error; no message box appears.
    QCOMPARE(logged(), on(6, {interval(1000), "TCP Server Error #10048\tAddress in use"}));
    QVERIFY(m_env->messages.isEmpty());
    QCOMPARE(status(6), QString("Not Connected"));
    QVERIFY(control<QCheckBox>("CheckStatic", 6)->isChecked());
    for (const char* name : {"CheckStatic", "txtPort", "cmdConnect"})
        QVERIFY2(enabled(name, 6), name);
    for (const char* name : {"cmdDisconnect", "cmdSend", "cmdStopSend"})
        QVERIFY2(!enabled(name, 6), name);

    // Once the other program lets go, Connect works.
    holder.close();
    // Once the port is free, Connect on the still-selected row listens.
    click("cmdConnect", 6);
    QCOMPARE(status(6), QString("Listening"));
    QCOMPARE(logged().last(), on(6, {listening(port)}).first());
    Peer dvr;
    QVERIFY(serve(dvr, 6, port));
}

void TestFrmStatic::portTakenWhileConnectedStopsRelistening() {
    const int port = freePort();
    QVERIFY(listen(8, port));
    Peer dvr;
    QVERIFY(serve(dvr, 8, port));
    QTcpServer holder;
    // Some systems let another listener bind a port in use by a connection; then the relisten
    // cannot fail.
    if (!holder.listen(QHostAddress::Any, static_cast<quint16>(port)))
        QSKIP("the system keeps the port of a connection from other listeners");

    dvr.close();
    // When relistening fails the channel goes back to selected and stops trying.
    QTRY_COMPARE(logged(),
                 on(8, {interval(1000), listening(port), "Connected", "Start Transmitting",
                        "Stop Transmiting", "DVR has ended the connection.",
                        "TCP Server Error #10048\tAddress in use"}));
    QCOMPARE(status(8), QString("Not Connected"));
    for (const char* name : {"CheckStatic", "txtPort", "cmdConnect"})
        QVERIFY2(enabled(name, 8), name);
    for (const char* name : {"cmdDisconnect", "cmdSend", "cmdStopSend"})
        QVERIFY2(!enabled(name, 8), name);
}

void TestFrmStatic::connectAllListensOnTickedChannelsOnly() {
    const int port2 = freePort();
    const int port5 = freePort();
    click("CheckStatic", 2);
    typePort(2, QString::number(port2));
    click("CheckStatic", 3);
    typePort(3, QString());
    click("CheckStatic", 5);
    typePort(5, QString::number(port5));

    // The empty port on channel 3 warns, yet channels 2 and 5 still listen, in channel order.
    click("cmdConnectAll");
    QCOMPARE(m_env->messages.size(), 1);
    QCOMPARE(m_env->messages.first().prompt, QString("POS 3: Invalid Port of DVR.\r\n"));
    QCOMPARE(logged(),
             on(2, {interval(1000), listening(port2)}) + on(5, {interval(1000), listening(port5)}));
    for (int channel = 1; channel <= kChannels; ++channel) {
        const bool chosen = channel == 2 || channel == 5;
        QCOMPARE(status(channel), QString(chosen ? "Listening" : "Not Connected"));
    }
    QVERIFY(enabled("cmdConnect", 3));

    Peer dvr2;
    Peer dvr5;
    QVERIFY(serve(dvr2, 2, port2));
    QVERIFY(serve(dvr5, 5, port5));
}

void TestFrmStatic::enableAllSkipsBusyChannelsAndDisconnectAllFreesThem() {
    const int port2 = freePort();
    const int port5 = freePort();
    QVERIFY(listen(2, port2));
    QVERIFY(listen(5, port5));
    Peer dvr;
    QVERIFY(serve(dvr, 5, port5));
    const QStringList before = logged();

    click("CheckStaticAll");
    // Check All ticks every box, but busy rows keep their controls disabled.
    QVERIFY(control<QCheckBox>("CheckStaticAll")->isChecked());
    for (int channel = 1; channel <= kChannels; ++channel) {
        const bool busy = channel == 2 || channel == 5;
        QVERIFY(control<QCheckBox>("CheckStatic", channel)->isChecked());
        QCOMPARE(enabled("CheckStatic", channel), !busy);
        QCOMPARE(enabled("txtPort", channel), !busy);
        QCOMPARE(enabled("cmdConnect", channel), !busy);
    }
    // Unticking leaves busy rows ticked and changes no log line or status.
    click("CheckStaticAll");
    for (int channel = 1; channel <= kChannels; ++channel) {
        const bool busy = channel == 2 || channel == 5;
        QCOMPARE(control<QCheckBox>("CheckStatic", channel)->isChecked(), busy);
        QCOMPARE(enabled("CheckStatic", channel), !busy);
        QVERIFY(!enabled("txtPort", channel));
        QVERIFY(!enabled("cmdConnect", channel));
    }
    QCOMPARE(status(2), QString("Listening"));
    QCOMPARE(status(5), QString("Sending"));
    QCOMPARE(logged(), before);

    click("cmdDisconnectAll");
    // Only the two busy channels log "Disconnecting"; idle rows write nothing.
    QCOMPARE(logged(), before + on(2, {"Disconnecting"}) + on(5, {"Disconnecting"}));
    for (int channel : {2, 5}) {
        QCOMPARE(status(channel), QString("Not Connected"));
        QVERIFY(control<QCheckBox>("CheckStatic", channel)->isChecked());
        for (const char* name : {"CheckStatic", "txtPort", "cmdConnect"})
            QVERIFY2(enabled(name, channel), name);
        QVERIFY(!enabled("cmdDisconnect", channel));
    }
    // The DVR sees its connection closed by the channel.
    QTRY_VERIFY(dvr.closedByOther);
    Peer late;
    // After Disconnect the port no longer accepts.
    QVERIFY(!late.connectTo(port2));
}

void TestFrmStatic::disconnectEndsListeningOrSending_data() {
    QTest::addColumn<bool>("withPeer");
    QTest::newRow("listening") << false;
    QTest::newRow("sending") << true;
}

void TestFrmStatic::disconnectEndsListeningOrSending() {
    QFETCH(bool, withPeer);
    const int port = freePort();
    QVERIFY(listen(10, port));
    Peer dvr;
    if (withPeer) {
        QVERIFY(serve(dvr, 10, port));
        moveInterval(10, 50);
        QTRY_VERIFY(!dvr.lines().isEmpty());
    }
    const QStringList before = logged();

    click("cmdDisconnect", 10);
    // Sending stops silently: only the disconnection is logged.
    QCOMPARE(logged(), before + on(10, {"Disconnecting"}));
    QCOMPARE(status(10), QString("Not Connected"));
    // The label turns back to red on white.
    QCOMPARE(statusColours(10), std::make_pair(kRed, kWhite));
    QCOMPARE(control<QPushButton>("cmdDisconnect", 10)->text(), QString("Disconnect"));
    for (const char* name : {"CheckStatic", "txtPort", "cmdConnect", "HScroll1"})
        QVERIFY2(enabled(name, 10), name);
    for (const char* name : {"cmdDisconnect", "cmdSend", "cmdStopSend"})
        QVERIFY2(!enabled(name, 10), name);
    if (withPeer) QTRY_VERIFY(dvr.closedByOther);
    Peer late;
    QVERIFY(!late.connectTo(port));
}

void TestFrmStatic::stopSendAndStartSend() {
    const int port = freePort();
    QVERIFY(listen(11, port));
    Peer dvr;
    QVERIFY(serve(dvr, 11, port));
    moveInterval(11, 50);
    QTRY_VERIFY(dvr.lines().size() >= 3);

    click("cmdStopSend", 11);
    QCOMPARE(logged().last(), QString("POS #11: Stop Transmiting"));
    QCOMPARE(status(11), QString("Connected"));
    QCOMPARE(statusColours(11), std::make_pair(kGreen, kBlack));
    QVERIFY(enabled("cmdSend", 11));
    QVERIFY(!enabled("cmdStopSend", 11));
    QVERIFY(enabled("cmdDisconnect", 11));
    QCOMPARE(control<QPushButton>("cmdDisconnect", 11)->text(), QString("Disconnect"));
    // The first wait lets bytes already sent arrive; the second shows no more follow.
    QTest::qWait(100);  // what was already on its way
    const qsizetype stoppedAt = dvr.received.size();
    QTest::qWait(400);
    QCOMPARE(dvr.received.size(), stoppedAt);
    // The row shows the last line with its CR LF.
    QCOMPARE(control<QLineEdit>("txtStatic", 11)->text(), dvr.lines().last() + "\r\n");

    // Clearing lets lines() start over; counting restarts at 0 after Start Send.
    dvr.received.clear();
    click("cmdSend", 11);
    QCOMPARE(logged().last(), QString("POS #11: Start Transmitting"));
    QCOMPARE(status(11), QString("Sending"));
    QVERIFY(!enabled("cmdSend", 11));
    QVERIFY(enabled("cmdStopSend", 11));
    QTRY_VERIFY(dvr.lines().size() >= 2);
    QCOMPARE(dvr.lines().mid(0, 2), counting(11, 0, 2));
}

void TestFrmStatic::startSendWithoutConnectionDoesNothing() {
    // The button is disabled then; the operation itself must also refuse, since the window's
    // own steps call it too.
    click("CheckStatic", 6);
    // Called both while only selected and while listening, it starts nothing and logs nothing.
    m_window->channels().startSend(6);
    QVERIFY(listen(6, freePort()));
    m_window->channels().startSend(6);
    QCOMPARE(status(6), QString("Listening"));
    QVERIFY(!m_window->channels().sender(6).isSending());
    QVERIFY(!logged().contains("POS #6: Start Transmitting"));
}

void TestFrmStatic::sendAllAndStopSendAll() {
    const int port1 = freePort();
    const int port2 = freePort();
    const int port3 = freePort();
    QVERIFY(listen(1, port1));
    QVERIFY(listen(2, port2));
    QVERIFY(listen(3, port3));
    Peer dvr1;
    Peer dvr3;
    QVERIFY(serve(dvr1, 1, port1));
    QVERIFY(serve(dvr3, 3, port3));
    moveInterval(1, 50);
    moveInterval(3, 50);
    QTRY_VERIFY(dvr1.lines().size() >= 2 && dvr3.lines().size() >= 2);

    qsizetype before = logged().size();
    click("cmdStopSendAll");
    // Stop and Start act only on connected channels, in channel order; listening channel 2 is left
    // alone.
    QCOMPARE(logged().mid(before), on(1, {"Stop Transmiting"}) + on(3, {"Stop Transmiting"}));
    QCOMPARE(status(1), QString("Connected"));
    QCOMPARE(status(2), QString("Listening"));
    QCOMPARE(status(3), QString("Connected"));
    QTest::qWait(100);
    const qsizetype stopped1 = dvr1.received.size();
    const qsizetype stopped3 = dvr3.received.size();
    QTest::qWait(400);
    QCOMPARE(dvr1.received.size(), stopped1);
    QCOMPARE(dvr3.received.size(), stopped3);

    dvr1.received.clear();
    dvr3.received.clear();
    before = logged().size();
    click("cmdSendAll");
    QCOMPARE(logged().mid(before), on(1, {"Start Transmitting"}) + on(3, {"Start Transmitting"}));
    QCOMPARE(status(1), QString("Sending"));
    QCOMPARE(status(2), QString("Listening"));
    QCOMPARE(status(3), QString("Sending"));
    QTRY_VERIFY(dvr1.lines().size() >= 2 && dvr3.lines().size() >= 2);
    QCOMPARE(dvr1.lines().mid(0, 2), counting(1, 0, 2));
    QCOMPARE(dvr3.lines().mid(0, 2), counting(3, 0, 2));
}

void TestFrmStatic::everyConnectSetsIntervalBackTo1000() {
    const int port = freePort();
    QVERIFY(listen(9, port));
    // Moving the bar while listening logs 50 before Connected; when the DVR leaves, relistening
    // sets 1000 again.
    moveInterval(9, 50);
    QCOMPARE(control<QLineEdit>("txtSpeed", 9)->text(), QString("50 miliseconds"));
    Peer dvr;
    QVERIFY(serve(dvr, 9, port));
    dvr.close();
    const QStringList afterLeaving = on(
        9, {interval(1000), listening(port), interval(50), "Connected", "Start Transmitting",
            "Stop Transmiting", "DVR has ended the connection.", interval(1000), listening(port)});
    QTRY_COMPARE(logged(), afterLeaving);
    QCOMPARE(control<QScrollBar>("HScroll1", 9)->value(), 1000);
    QCOMPARE(control<QLineEdit>("txtSpeed", 9)->text(), QString("1000 miliseconds"));

    // Already at 1000: connecting again writes no interval line.
    click("cmdDisconnect", 9);
    click("cmdConnect", 9);
    QCOMPARE(logged(), afterLeaving + on(9, {"Disconnecting", listening(port)}));
    QCOMPARE(control<QLineEdit>("txtSpeed", 9)->text(), QString("1000 miliseconds"));
}

void TestFrmStatic::peerThatNeverReadsIsDroppedAndListenedForAgain() {
    // A block without a line break goes out whole at every tick.
    click("EnableUserConfig");
    // 100 KiB without a line break goes out whole at each tick, so the send buffers fill against a
    // peer that never reads.
    control<QPlainTextEdit>("txtInput")->setPlainText(QString(100 * 1024, u'x'));
    const int port = freePort();
    QVERIFY(listen(1, port));
    StalledPeer dvr(port);
    QVERIFY(dvr.connected());
    QTRY_COMPARE(status(1), QString("Sending"));
    moveInterval(1, 50);

    const QString failure = QStringLiteral("POS #1: Trasmit Error No buffer space is available.");
    // The failure can take a while to show, hence 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(logged().contains(failure), 30000);
    QTRY_COMPARE(status(1), QString("Listening"));
    // "Disconnecting" is logged before the transmit error, then the channel resets its interval
    // and listens again.
    QCOMPARE(logged(),
             on(1, {interval(1000), listening(port), "Connected", "Start Transmitting",
                    interval(50), "Disconnecting", "Trasmit Error No buffer space is available.",
                    interval(1000), listening(port)}));
    QCOMPARE(control<QPushButton>("cmdDisconnect", 1)->text(), QString("Stop Connecting"));
    QVERIFY(!enabled("cmdSend", 1));

    Peer next;
    QVERIFY(serve(next, 1, port));
}

void TestFrmStatic::wholeRunIsLoggedInOrder() {
    const int port = freePort();
    QVERIFY(listen(1, port));
    Peer dvr;
    QVERIFY(serve(dvr, 1, port));
    moveInterval(1, 50);
    QTRY_VERIFY(dvr.lines().size() >= 2);
    click("cmdStopSend", 1);
    click("cmdSend", 1);
    dvr.close();
    QTRY_COMPARE(status(1), QString("Listening"));
    click("cmdDisconnect", 1);

    QCOMPARE(logged(), on(1, {interval(1000), listening(port), "Connected", "Start Transmitting",
                              interval(50), "Stop Transmiting", "Start Transmitting",
                              "Stop Transmiting", "DVR has ended the connection.", interval(1000),
                              listening(port), "Disconnecting"}));
    const QStringList lines = paneText().split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        QVERIFY2(fields.size() >= 3, qPrintable(lines[i]));
        // Pane lines are numbered from 0 without gaps.
        QCOMPARE(fields[0], QString::number(i));
        // The fixed clock in the locale's short date and long time.
        QVERIFY2(fields[1].startsWith(QLatin1String("3/5/10 2:07:09")), qPrintable(fields[1]));
        QVERIFY2(fields[1].endsWith(QLatin1String("PM")), qPrintable(fields[1]));
    }
}

void TestFrmStatic::clearLogsEmptiesPaneAndNumberingGoesOn() {
    const int port = freePort();
    QVERIFY(listen(13, port));
    // Clearing empties the pane without writing a file, and numbering goes on at 2.
    QCOMPARE(logged().size(), 2);
    click("cmdClearLogs");
    QVERIFY(paneText().isEmpty());
    QVERIFY(!QDir(m_env->folder.path()).exists(QStringLiteral("LOGS")));

    click("cmdDisconnect", 13);
    QCOMPARE(logged(), on(13, {"Disconnecting"}));
    QVERIFY2(paneText().startsWith(QLatin1String("2\t")), qPrintable(paneText()));
}

void TestFrmStatic::closingFlushesLog_data() {
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("activity");
    QTest::addColumn<bool>("earlierFile");
    QTest::addColumn<QString>("written");  // the file the pane goes to; empty for none
    QTest::newRow("saving on") << true << true << false << kLogFile;
    QTest::newRow("empty pane") << true << false << false << kLogFile;
    QTest::newRow("saving off") << false << true << false << QString();
    QTest::newRow("earlier file of the same second")
        << true << true << true << QString("LOG_STATIC_DVR_Client_2010y3m5d_14h7m9s_2.txt");
}

void TestFrmStatic::closingFlushesLog() {
    QFETCH(bool, saving);
    QFETCH(bool, activity);
    QFETCH(bool, earlierFile);
    QFETCH(QString, written);
    const QDir logs(QDir(m_env->folder.path()).filePath(QStringLiteral("LOGS")));
    const QByteArray earlier("from an earlier run\r\n");
    if (earlierFile) {
        QVERIFY(QDir().mkpath(logs.path()));
        QFile file(logs.filePath(kLogFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    if (!saving) {
        click("Check1");
        QVERIFY(!control<QCheckBox>("Check1")->isChecked());
    }
    if (activity) QVERIFY(listen(1, freePort()));
    QByteArray expected;
    if (const QString pane = paneText(); !pane.isEmpty()) {
        // The expected file is each pane line in Latin-1 ending in CR LF, then one blank line; an
        // empty pane gives just CR LF.
        for (const QString& line : pane.split(u'\n')) expected += line.toLatin1() + "\r\n";
    }
    expected += "\r\n";

    // Closing writes the pane once, counted by endCount, and empties it.
    QVERIFY(m_window->close());
    QCOMPARE(m_env->endCount, 1);
    QVERIFY(paneText().isEmpty());
    if (written.isEmpty()) {
        // With saving off no LOGS folder is made.
        QVERIFY(!logs.exists());
        return;
    }
    QFile file(logs.filePath(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QCOMPARE(file.readAll(), expected);
    // An earlier file with the same name is kept, and the new one gets "_2" before the extension.
    QCOMPARE(logs.entryList(QDir::Files).size(), earlierFile ? 2 : 1);
    if (earlierFile) {
        QFile kept(logs.filePath(kLogFile));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), earlier);
    }
}

void TestFrmStatic::userTextIsSentLineByLine_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    // Each line but the last is followed by a blank line: "A\nB\nC" sends "A", blank, "B", blank,
    // "C", then starts over at "A".
    QTest::newRow("three lines") << "A\nB\nC" << QByteArray("A\r\n\r\nB\r\n\r\nC\r\nA\r\n\r\n");
    QTest::newRow("ends with a line break") << "A\nB\n"
                                            << QByteArray("A\r\n\r\nB\r\n\r\n\r\nA\r\n\r\n");
    // With one line, each tick sends it with a single CR LF.
    QTest::newRow("no line break") << "XYZ" << QByteArray("XYZ\r\nXYZ\r\nXYZ\r\n");
    QTest::newRow("empty") << "" << QByteArray("\r\n\r\n\r\n");
}

void TestFrmStatic::userTextIsSentLineByLine() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    click("EnableUserConfig");
    QVERIFY(control<QCheckBox>("EnableUserConfig")->isChecked());
    typeUserText(typed);
    QCOMPARE(control<QPlainTextEdit>("txtInput")->toPlainText(), typed);

    const int port = freePort();
    QVERIFY(listen(12, port));
    Peer dvr;
    QVERIFY(serve(dvr, 12, port));
    moveInterval(12, 50);
    QTRY_VERIFY(dvr.received.size() >= sent.size());
    QCOMPARE(dvr.received.left(sent.size()), sent);
}

void TestFrmStatic::defaultUserTextIsSentWithBlankLines() {
    const QStringList shown = control<QPlainTextEdit>("txtInput")->toPlainText().split(u'\n');
    // The default text has eleven lines, the last one empty.
    QCOMPARE(shown.size(), 11);
    QCOMPARE(shown.mid(0, 8),
             QStringList({QString(28, u'-'), "Quillon",
                          "POS (Point of Sales) Integration:", "View and Record the texts sent ",
                          "by a cashier or other devices in the DVR.",
                          "Connection Types:", "1. via LAN.", "2. via RS-232 (Serial Com Port)"}));
    QVERIFY2(shown[8].startsWith(QLatin1String("Contact ")), qPrintable(shown[8]));
    QCOMPARE(shown[9], QString("for more information."));
    QVERIFY(shown[10].isEmpty());

    QByteArray sent;
    for (qsizetype i = 0; i < 10; ++i) sent += shown[i].toLatin1() + "\r\n\r\n";
    sent += "\r\n" + shown[0].toLatin1() + "\r\n\r\n";

    // The box starts unticked, so this click turns user text on.
    click("EnableUserConfig");
    const int port = freePort();
    QVERIFY(listen(16, port));
    Peer dvr;
    QVERIFY(serve(dvr, 16, port));
    moveInterval(16, 50);
    QTRY_VERIFY(dvr.received.size() >= sent.size());
    QCOMPARE(dvr.received.left(sent.size()), sent);
}

void TestFrmStatic::defaultPortsAreListenedOn() {
    for (int port = 2001; port <= 2016; ++port) {
        QTcpServer probe;
        // Each probe is released at the end of its loop pass, so the window can bind the port
        // afterwards.
        if (!probe.listen(QHostAddress::Any, static_cast<quint16>(port)))
            QSKIP(qPrintable(QStringLiteral("port %1 is busy on this machine").arg(port)));
    }
    click("CheckStaticAll");
    click("cmdConnectAll");
    QVERIFY(m_env->messages.isEmpty());
    QStringList expected;
    for (int channel = 1; channel <= kChannels; ++channel) {
        QCOMPARE(status(channel), QString("Listening"));
        expected += on(channel, {interval(1000), listening(2000 + channel)});
    }
    QCOMPARE(logged(), expected);

    std::vector<std::unique_ptr<Peer>> dvrs;
    for (int channel = 1; channel <= kChannels; ++channel) {
        dvrs.push_back(std::make_unique<Peer>());
        // Every channel accepts a DVR on its own default port.
        QVERIFY2(serve(*dvrs.back(), channel, 2000 + channel),
                 qPrintable(QString::number(channel)));
    }
}

QTEST_MAIN(TestFrmStatic)
#include "tst_frmstatic.moc"

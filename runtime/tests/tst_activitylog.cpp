#include <QtTest>

#include "activitylog.h"
#include "testenvironment.h"

class TestActivityLog : public QObject {
    Q_OBJECT
  private slots:
    // Sets the default locale to US English before any test runs, because the expected time stamps
    // are written in that format.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void lineFormat();
    void fileNameHasNoLeadingZeros();
    void flushAfterLine500();
    void savingOffOnlyEmpties();
    void neverOverwrites();
    void saveFailureIsToldInPane();
    void clearKeepsNumbering();
    void closingFlushOfEmptyPane();

  private:
    // Returns the whole file as raw bytes, or the marker "<missing>" when it cannot be opened, so
    // a failed comparison shows a readable value instead of an empty array.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

void TestActivityLog::lineFormat() {
    TestEnvironment env;
    ActivityLog log(env, "LOG_STATIC_DVR_Client_");
    QSignalSpy appended(&log, &ActivityLog::appended);
    log.AddLog("POS #3: ", "Listening in port #2003.");
    // A line is the counter, a tab, the time stamp, a tab, the prefix joined to the message, then
    // CR LF; the first line is numbered 0.
    QCOMPARE(log.text(), QString("0\t3/5/10 2:07:09 PM\tPOS #3: Listening in port #2003.\r\n"));
    QCOMPARE(appended.size(), 1);
    // The appended signal carries the same line without its CR LF, since chopped(2) drops those
    // two characters.
    QCOMPARE(appended.first().first().toString(), log.text().chopped(2));
    log.AddLog("POS : ", "Connected");
    QVERIFY(log.text().endsWith("1\t3/5/10 2:07:09 PM\tPOS : Connected\r\n"));
}

void TestActivityLog::fileNameHasNoLeadingZeros() {
    // File names use unpadded fields followed by y, m, d, h, m and s, so midnight gives 0h0m0s
    // rather than 00h00m00s.
    const QDateTime when(QDate(2010, 3, 5), QTime(14, 7, 9));
    QCOMPARE(ActivityLog::fileName("LOG_STATIC_DVR_Client_", when),
             QString("LOG_STATIC_DVR_Client_2010y3m5d_14h7m9s.txt"));
    QCOMPARE(ActivityLog::fileName("LOG_DYNAMIC_", QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0))),
             QString("LOG_DYNAMIC_2026y12m31d_0h0m0s.txt"));
}

void TestActivityLog::flushAfterLine500() {
    TestEnvironment env;
    ActivityLog log(env, "LOG_STATIC_DVR_Client_");
    for (int i = 0; i < 500; ++i) log.AddLog("POS #1: ", QString::number(i));
    QCOMPARE(log.logLineCount(), 500);
    QVERIFY(!QFileInfo::exists(env.folder.filePath("LOGS")));
    // The 501st AddLog crosses the threshold, so the pane is written to disk and both the text and
    // the counter reset; the é checks that it is saved as a single Latin-1 byte.
    log.AddLog("POS #1: ", QString::fromUtf8("last caf\u00e9"));  // line 500
    QCOMPARE(log.text(), QString());
    QCOMPARE(log.logLineCount(), 0);

    const QByteArray saved =
        read(env.folder.filePath("LOGS/LOG_STATIC_DVR_Client_2010y3m5d_14h7m9s.txt"));
    const QList<QByteArray> lines = saved.split('\n');
    QCOMPARE(lines.size(), 503);  // 501 lines, the extra CR LF, and nothing after it
    QVERIFY(lines.first().startsWith("0\t"));
    // Split on LF, each saved line keeps its CR, and é appears as the byte 0xE9.
    QCOMPARE(lines.at(500), QByteArray("500\t3/5/10 2:07:09 PM\tPOS #1: last caf\xe9\r"));
    QCOMPARE(lines.at(501), QByteArray("\r"));
    QVERIFY(saved.endsWith("\r\n\r\n"));
    // That makes 502 CR LF pairs, one per saved line plus the extra pair the flush appends, and
    // the LF count shows there is no lone LF anywhere.
    QCOMPARE(saved.count("\r\n"), 502);
    QCOMPARE(saved.count('\n'), 502);

    // After the automatic flush, numbering starts again at 0.
    log.AddLog("POS #1: ", "next");
    QVERIFY(log.text().startsWith("0\t"));
}

void TestActivityLog::savingOffOnlyEmpties() {
    TestEnvironment env;
    ActivityLog log(env, "LOG_STATIC_DVR_Client_");
    QSignalSpy cleared(&log, &ActivityLog::cleared);
    // With saving off, FlushLog empties the pane and emits cleared once, but creates no folder or
    // file.
    log.setSaveEnabled(false);
    log.AddLog("POS #1: ", "x");
    log.FlushLog();
    QCOMPARE(log.text(), QString());
    QCOMPARE(cleared.size(), 1);
    QVERIFY(!QFileInfo::exists(env.folder.filePath("LOGS")));
}

void TestActivityLog::neverOverwrites() {
    TestEnvironment env;
    ActivityLog log(env, "LOG_STATIC_DVR_Server_");
    log.AddLog("POS #1: ", "first");
    log.FlushLog();
    log.AddLog("POS #1: ", "second");
    log.FlushLog();
    log.FlushLog();
    const QString folder = env.folder.filePath("LOGS/");
    // Each flush with the same time stamp gets a new name (the base name, then _2, then _3), so no
    // earlier file is replaced; the third flush found an empty pane and still wrote a file holding
    // only the extra CR LF.
    QVERIFY(read(folder + "LOG_STATIC_DVR_Server_2010y3m5d_14h7m9s.txt").contains("first"));
    QVERIFY(read(folder + "LOG_STATIC_DVR_Server_2010y3m5d_14h7m9s_2.txt").contains("second"));
    QCOMPARE(read(folder + "LOG_STATIC_DVR_Server_2010y3m5d_14h7m9s_3.txt"), QByteArray("\r\n"));
}

void TestActivityLog::saveFailureIsToldInPane() {
    TestEnvironment env;
    // A file named LOGS stands where the folder should be made.
    QFile blocker(env.folder.filePath("LOGS"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ActivityLog log(env, "LOG_STATIC_DVR_Client_");
    for (int i = 0; i <= 500; ++i) log.AddLog("POS #2: ", "line");
    QVERIFY2(log.text().startsWith("0\t3/5/10 2:07:09 PM\tThe log could not be saved to "),
             qPrintable(log.text()));
    QVERIFY(log.text().contains("LOG_STATIC_DVR_Client_2010y3m5d_14h7m9s.txt: "));
    QCOMPARE(log.text().count("\r\n"), 1);
    QCOMPARE(log.logLineCount(), 1);
    // The failed save leaves the blocking file in place as a plain file.
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

void TestActivityLog::clearKeepsNumbering() {
    TestEnvironment env;
    ActivityLog log(env, "P_");
    log.AddLog("POS #1: ", "a");
    log.AddLog("POS #1: ", "b");
    // clear() empties the text but keeps the counter, so after two lines the next one is numbered
    // 2, and nothing is written.
    log.clear();
    QCOMPARE(log.text(), QString());
    log.AddLog("POS #1: ", "c");
    QVERIFY(log.text().startsWith("2\t"));
    QVERIFY(!QFileInfo::exists(env.folder.filePath("LOGS")));
}

void TestActivityLog::closingFlushOfEmptyPane() {
    TestEnvironment env;
    ActivityLog log(env, "LOG_STATIC_DVR_Client_");
    log.AddLog("POS #1: ", "a");
    log.FlushLog();  // leaves the numbering alone
    QCOMPARE(log.logLineCount(), 1);
    // A second flush with an empty pane still writes a file holding only CR LF, named with _2
    // because the first name is taken.
    log.FlushLog();
    QCOMPARE(read(env.folder.filePath("LOGS/LOG_STATIC_DVR_Client_2010y3m5d_14h7m9s_2.txt")),
             QByteArray("\r\n"));
}

QTEST_GUILESS_MAIN(TestActivityLog)
#include "tst_activitylog.moc"

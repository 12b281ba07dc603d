/*
 * Table-driven tests of the AuxFunction checks. Each _data function lists input rows with expected
 * results, and its paired test fetches and compares them. The folder tests work inside fresh
 * temporary directories.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "auxfunction.h"

using namespace AuxFunction;

class TestAuxFunction : public QObject {
    Q_OBJECT
  private slots:
    void alphaNumeric_data();
    void alphaNumeric();
    void macFormat_data();
    void macFormat();
    void validIP_data();
    void validIP();
    void parseIPv4KeepsDecimalMeaning();
    void digitsOnly_data();
    void digitsOnly();
    void countLines_data();
    void countLines();
    void makeAppFolder();
    void makeAppFolderIgnoresFailures();
};

void TestAuxFunction::alphaNumeric_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters and digits") << "Shop42abcXYZ" << true;
    QTest::newRow("single digit") << "7" << true;
    QTest::newRow("blank") << "Shop 42" << false;
    QTest::newRow("underscore") << "Shop_42" << false;
    QTest::newRow("hyphen") << "Shop-42" << false;
    QTest::newRow("dot") << "Shop.42" << false;
    // é lies outside the A-Z and a-z code ranges, so it is refused.
    QTest::newRow("accented letter") << QString::fromUtf8("Caf\u00e9") << false;
    // The full-width ２ is not in '0'..'9' by code, so it is refused.
    QTest::newRow("full-width digit") << QString::fromUtf8("1\uff12") << false;
}

void TestAuxFunction::alphaNumeric() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsAlphaNumeric(text), expected);
}

void TestAuxFunction::macFormat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("upper") << "00:13:D3:3A:81:A7" << true;
    QTest::newRow("lower") << "00:13:d3:3a:81:a7" << true;
    QTest::newRow("mixed") << "aB:cD:eF:01:23:45" << true;
    QTest::newRow("hyphens") << "00-13-D3-3A-81-A7" << false;
    QTest::newRow("short first pair") << "0:13:D3:3A:81:A7" << false;
    // Blanks are not trimmed here, unlike IP parts, so the length becomes 18.
    QTest::newRow("trailing blank") << "00:13:D3:3A:81:A7 " << false;
    QTest::newRow("leading blank") << " 00:13:D3:3A:81:A7" << false;
    QTest::newRow("five pairs") << "00:13:D3:3A:81" << false;
    // CR LF makes the text 19 characters long, so it fails the length check.
    QTest::newRow("trailing line break") << "00:13:D3:3A:81:A7\r\n" << false;
    QTest::newRow("non-hex letter") << "00:13:D3:3A:81:G7" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAuxFunction::macFormat() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsMacFormat(text), expected);
}

void TestAuxFunction::validIP_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("default DVR") << "10.11.110.100" << true;
    QTest::newRow("all zero") << "0.0.0.0" << true;
    QTest::newRow("all 255") << "255.255.255.255" << true;
    // Each part is read as plain decimal, so leading zeros are allowed.
    QTest::newRow("leading zeros") << "010.001.000.255" << true;
    QTest::newRow("two-digit zeros") << "01.02.03.04" << true;
    // Spaces and a tab around each part are trimmed by parseOctet.
    QTest::newRow("blanks around parts") << " 10 . 11\t.110 .100 " << true;
    QTest::newRow("three parts") << "1.2.3" << false;
    QTest::newRow("five numeric parts") << "1.2.3.4.5" << false;
    // Splitting gives four parts, and the empty last part fails.
    QTest::newRow("trailing dot") << "1.2.3." << false;
    QTest::newRow("empty inner part") << "1..2.3" << false;
    // A part of only blanks is empty after trimming.
    QTest::newRow("blank-only part") << "1. .2.3" << false;
    QTest::newRow("256") << "256.0.0.0" << false;
    // Refused once the value passes 255, before any overflow.
    QTest::newRow("huge number") << "1.2.3.99999999999999999999" << false;
    QTest::newRow("letters") << "dvr.local.host.name" << false;
    QTest::newRow("inner blank") << "1.2.3.4 5" << false;
    // The minus sign is not an ASCII digit.
    QTest::newRow("sign") << "-0.1.2.3" << false;
    // The & and H are not digits, so this hex prefix is not recognised.
    QTest::newRow("hex prefix") << "&H10.1.2.3" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAuxFunction::validIP() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsValidIP(text), expected);
}

void TestAuxFunction::parseIPv4KeepsDecimalMeaning() {
    // Leading zeros are decimal, not octal: 010 is ten.
    QCOMPARE(ParseIPv4("010.001.000.255"), std::optional<std::uint32_t>(0x0A0100FF));
    // Blanks outside the first and last parts are trimmed too.
    QCOMPARE(ParseIPv4(" 127.0.0.1 "), std::optional<std::uint32_t>(0x7F000001));
    QVERIFY(!ParseIPv4("1.2.3").has_value());
}

void TestAuxFunction::digitsOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("leading zeros") << "0080" << true;
    // There is no numeric conversion, so 400 digits cannot overflow.
    QTest::newRow("long run") << QString(400, u'9') << true;
    QTest::newRow("exponent") << "1e3" << false;
    QTest::newRow("leading blank") << " 80" << false;
    QTest::newRow("sign") << "+80" << false;
    QTest::newRow("inner blank") << "20 01" << false;
    QTest::newRow("trailing letter") << "2001a" << false;
    QTest::newRow("full-width digit") << QString::fromUtf8("\uff12") << false;
}

void TestAuxFunction::digitsOnly() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsDigitsOnly(text), expected);
}

void TestAuxFunction::countLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // No CR LF pair gives a count of 0 plus one.
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("no break") << "Quillon" << 1;
    QTest::newRow("two words") << "one\r\ntwo" << 2;
    // A trailing CR LF still counts, leaving an empty second piece.
    QTest::newRow("word and break") << "one\r\n" << 2;
    QTest::newRow("two breaks") << "\r\n\r\n" << 3;
    QTest::newRow("lone LF") << "one\ntwo" << 1;
    QTest::newRow("lone CR") << "one\rtwo" << 1;
    // Only the second CR is followed by LF, so there is one pair.
    QTest::newRow("CR CR LF") << "\r\r\n" << 2;
    // LF before CR is not a pair.
    QTest::newRow("LF CR") << "\n\r" << 1;
}

void TestAuxFunction::countLines() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(CountLines(text), expected);
}

void TestAuxFunction::makeAppFolder() {
    QTemporaryDir program;
    MakeAppFolder(program.path(), "LOGS");
    QVERIFY(QFileInfo(program.filePath("LOGS")).isDir());
    // Only the last level is made.
    MakeAppFolder(program.path(), "a/b");
    QVERIFY(!QFileInfo::exists(program.filePath("a")));
}

void TestAuxFunction::makeAppFolderIgnoresFailures() {
    QTemporaryDir program;
    MakeAppFolder(program.path(), "LOGS");
    QFile marker(program.filePath("LOGS/keep.txt"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    // Making an existing folder must not empty it; the marker file survives.
    MakeAppFolder(program.path(), "LOGS");  // already there
    QVERIFY(QFileInfo::exists(marker.fileName()));

    QFile file(program.filePath("plain"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // The plain file keeps its one byte and is not replaced by a folder.
    MakeAppFolder(program.path(), "plain");  // a file of that name
    QVERIFY(QFileInfo(file.fileName()).isFile());
    QCOMPARE(QFileInfo(file.fileName()).size(), 1);

    // The parent folder is missing, so nothing is created at any level.
    MakeAppFolder(program.filePath("missing"), "LOGS");  // no such program folder
    QVERIFY(!QFileInfo::exists(program.filePath("missing")));
}

// No window is needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAuxFunction)
#include "tst_auxfunction.moc"

/*
 * Tests TextQueue, the per-channel source of what each tick sends: counting numbers that wrap
 * after 59, and pieces of the user's text block that end in CR LF and start over when the block is
 * used up. piecesFor mimics a channel right after Start Send: it refreshes the copy, restarts
 * counting, and takes one piece per tick, using the line count from AuxFunction::CountLines. The
 * cases cover odd blocks, the default block, editing and restarting partway through a block, and a
 * 100000-line block taken fast enough to show that taking a line does not copy the rest.
 */
#include <QtTest>

#include "auxfunction.h"
#include "textqueue.h"
#include "usertext.h"

namespace {

// The pieces a channel sends in `ticks` ticks of user-text mode, right after starting to send.
QStringList piecesFor(const QString& block, int ticks) {
    TextQueue queue;
    queue.refresh(block);
    queue.restart(true);
    QStringList pieces;
    for (int i = 0; i < ticks; ++i)
        pieces << queue.takeUserPiece(block, AuxFunction::CountLines(block));
    return pieces;
}

}  // namespace

class TestTextQueue : public QObject {
    Q_OBJECT
  private slots:
    void userPieces_data();
    void userPieces();
    void defaultBlockRepeats();
    void takeNextLine();
    void countingWrapsAfter59();
    void restartKeepsSeqNoWhenAsked();
    void editWhileSendingResetsCopyNotLineNo();
    void restartContinuesWithRestOfBlock();
    void hundredThousandLines();
};

void TestTextQueue::userPieces_data() {
    QTest::addColumn<QString>("block");
    QTest::addColumn<QStringList>("expected");
    // Each line but the last carries its own CR LF plus the added one, the last piece C gets one
    // CR LF, and then A comes again.
    QTest::newRow("A B C") << "A\r\nB\r\nC"
                           << QStringList{"A\r\n\r\n", "B\r\n\r\n", "C\r\n", "A\r\n\r\n",
                                          "B\r\n\r\n"};
    QTest::newRow("no CR LF") << "XYZ" << QStringList{"XYZ\r\n", "XYZ\r\n", "XYZ\r\n"};
    // An empty block is a single empty piece, so each tick yields CR LF alone.
    QTest::newRow("empty") << "" << QStringList{"\r\n", "\r\n"};
    // A trailing CR LF counts as a second, empty line, so the second tick yields only CR LF.
    QTest::newRow("ends with CR LF") << "A\r\n" << QStringList{"A\r\n\r\n", "\r\n", "A\r\n\r\n"};
    // Only CR LF splits lines; a lone LF stays inside the single piece.
    QTest::newRow("lone LF is no break") << "A\nB" << QStringList{"A\nB\r\n", "A\nB\r\n"};
}

void TestTextQueue::userPieces() {
    QFETCH(QString, block);
    QFETCH(QStringList, expected);
    QCOMPARE(piecesFor(block, int(expected.size())), expected);
}

void TestTextQueue::defaultBlockRepeats() {
    const QString block = UserText::defaultText();
    const QStringList lines = block.split("\r\n");
    QCOMPARE(lines.size(), 11);
    QStringList expected;
    for (int i = 0; i < 10; ++i) expected << lines[i] + "\r\n\r\n";
    // The default block ends in CR LF, giving eleven lines of which the last is empty, so the
    // eleventh tick sends only CR LF and the twelfth starts the block over.
    expected << "\r\n" << lines[0] + "\r\n\r\n";
    QCOMPARE(piecesFor(block, 12), expected);
    QCOMPARE(lines[0], QString(28, u'-'));
    QCOMPARE(lines[3], QString("View and Record the texts sent "));
}

void TestTextQueue::takeNextLine() {
    TextQueue queue;
    queue.refresh("one\r\ntwo");
    // TakeNextLine keeps the CR LF it finds; once no CR LF remains it returns empty and leaves
    // "two" in the copy, where only channelText() reaches it.
    QCOMPARE(queue.TakeNextLine(), QString("one\r\n"));
    QCOMPARE(queue.channelText(), QString("two"));
    QCOMPARE(queue.TakeNextLine(), QString());
    QCOMPARE(queue.channelText(), QString("two"));
}

void TestTextQueue::countingWrapsAfter59() {
    TextQueue queue;
    QList<int> numbers;
    // Each call returns the current number and then moves on, with 59 followed by 0.
    for (int i = 0; i < 62; ++i) numbers << queue.takeSeqNo();
    QCOMPARE(numbers.first(), 0);
    QCOMPARE(numbers.at(59), 59);
    QCOMPARE(numbers.at(60), 0);
    QCOMPARE(numbers.at(61), 1);
}

void TestTextQueue::restartKeepsSeqNoWhenAsked() {
    TextQueue queue;
    for (int i = 0; i < 17; ++i) queue.takeSeqNo();
    // restart(false) keeps the number at 17, while restart(true) sets it back to 0.
    queue.restart(false);
    QCOMPARE(queue.takeSeqNo(), 17);
    queue.restart(true);
    QCOMPARE(queue.takeSeqNo(), 0);
}

void TestTextQueue::editWhileSendingResetsCopyNotLineNo() {
    const QString before = "A\r\nB\r\nC";
    TextQueue queue;
    queue.refresh(before);
    queue.restart(true);
    QCOMPARE(queue.takeUserPiece(before, 3), QString("A\r\n\r\n"));
    // The user edits the block: the copy starts over, the line count goes on from 2.
    const QString after = "X\r\nY\r\nZ";
    queue.refresh(after);
    QCOMPARE(queue.takeUserPiece(after, 3), QString("X\r\n\r\n"));
    // Line 3 of 3 is the last counted piece: the whole rest goes out at once.
    QCOMPARE(queue.takeUserPiece(after, 3), QString("Y\r\nZ\r\n"));
    QCOMPARE(queue.takeUserPiece(after, 3), QString("X\r\n\r\n"));
}

void TestTextQueue::restartContinuesWithRestOfBlock() {
    const QString block = "A\r\nB\r\nC\r\nD";
    TextQueue queue;
    queue.refresh(block);
    queue.restart(true);
    QCOMPARE(queue.takeUserPiece(block, 4), QString("A\r\n\r\n"));
    queue.restart(true);  // Stop Send, then Start Send
    // restart set the line count back to 1, but the copy has already given up A, so B follows.
    QCOMPARE(queue.takeUserPiece(block, 4), QString("B\r\n\r\n"));
    QCOMPARE(queue.takeUserPiece(block, 4), QString("C\r\n\r\n"));
    // Counting restarted at 1, so line 3 finds only "D", which has no CR LF: nothing is taken.
    QCOMPARE(queue.takeUserPiece(block, 4), QString("\r\n"));
    QCOMPARE(queue.takeUserPiece(block, 4), QString("D\r\n"));  // line 4: the whole rest
    QCOMPARE(queue.takeUserPiece(block, 4), QString("A\r\n\r\n"));
}

void TestTextQueue::hundredThousandLines() {
    constexpr int kLines = 100000;
    QString block;
    for (int i = 1; i < kLines; ++i) block += QString::number(i) + "\r\n";
    block += QString::number(kLines);
    const int count = AuxFunction::CountLines(block);
    QCOMPARE(count, kLines);
    TextQueue queue;
    queue.refresh(block);
    queue.restart(true);
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i < kLines; ++i) {
        // Each of the first 99999 takes removes one line from the front by moving the offset; the
        // check samples the first, one middle and the last of them.
        const QString piece = queue.takeUserPiece(block, count);
        if (i == 1 || i == 40000 || i == kLines - 1)
            QCOMPARE(piece, QString::number(i) + "\r\n\r\n");
    }
    // The 100000th take is the last piece, "100000" with one CR LF, and the next take starts over
    // at 1.
    QCOMPARE(queue.takeUserPiece(block, count), QString::number(kLines) + "\r\n");
    QCOMPARE(queue.takeUserPiece(block, count), QString("1\r\n\r\n"));
    QVERIFY2(clock.elapsed() < 5000, "taking a line must not copy the rest of the block");
}

QTEST_GUILESS_MAIN(TestTextQueue)
#include "tst_textqueue.moc"

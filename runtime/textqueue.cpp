/*
 * The channel's copy is m_text read from m_offset, so taking a line only moves the offset, while
 * m_lineNo and m_seqNo count the pieces taken and the counting lines.
 */
#include "textqueue.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

void TextQueue::refresh(const QString& text) {
    m_text = text;
    m_offset = 0;
}

void TextQueue::restart(bool resetSeqNo) {
    if (resetSeqNo) m_seqNo = 0;
    m_lineNo = 1;
}

int TextQueue::takeSeqNo() {
    const int current = m_seqNo;
    if (++m_seqNo > kLastSeqNo) m_seqNo = 0;
    return current;
}

QString TextQueue::takeUserPiece(const QString& currentText, qint64 lineCount) {
    // Once the count passes the block's line count, the copy reloads from the current text and
    // counting restarts at 1; with three lines, the fourth call reloads.
    if (m_lineNo > lineCount) {
        refresh(currentText);
        m_lineNo = 1;
    }
    QString piece = m_lineNo != lineCount ? TakeNextLine() : channelText();
    ++m_lineNo;
    return piece + kCrLf;
}

QString TextQueue::TakeNextLine() {
    const qsizetype end = m_text.indexOf(kCrLf, m_offset);
    if (end < 0) return {};
    // end + 2 takes the CR LF along with the line: "one\r\ntwo" at offset 0 finds end 3, returns
    // five characters and leaves the offset at 5.
    QString line = m_text.mid(m_offset, end + 2 - m_offset);
    m_offset = end + 2;
    return line;
}

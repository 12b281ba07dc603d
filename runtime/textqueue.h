#pragma once

#include <QString>

// What one channel sends at each tick: a counting line, or the next piece of its own copy of
// the user's text block, which starts over when the block is used up.
class TextQueue {
  public:
    static constexpr int kLastSeqNo = 59;

    // The channel's copy becomes the whole text; the counters are left alone.
    void refresh(const QString& text);
    // Counting restarts at line 1 (and at 0 when resetSeqNo); the copy goes on where it stood.
    void restart(bool resetSeqNo);

    // The number for the next counting line; the count then moves on, 0..59 and round.
    int takeSeqNo();
    // The next piece of the block, ended by CR LF, for a block of `lineCount` pieces whose
    // current whole text is `currentText`.
    QString takeUserPiece(const QString& currentText, qint64 lineCount);
    // Takes the text up to and including the first CR LF off the front of the copy; the empty
    // text, and no change, when the copy holds no CR LF.
    QString TakeNextLine();

    QString channelText() const { return m_text.mid(m_offset); }

  private:
    // The copy is the shared text from m_offset on, so taking a line never copies the rest.
    QString m_text;
    qsizetype m_offset = 0;
    qint64 m_lineNo = 0;
    int m_seqNo = 0;
};

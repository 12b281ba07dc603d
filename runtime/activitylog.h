#pragma once

#include <QObject>
#include <QString>

class Environment;

// The numbered, time-stamped activity log of a window. It keeps the text of the pane and,
// when more than kLastLineNumber + 1 lines have been written or when asked, saves it to a new
// file in LOGS beside the program and empties it.
class ActivityLog : public QObject {
    Q_OBJECT
  public:
    static constexpr int kLastLineNumber = 500;

    // filePrefix begins each file name, for example "LOG_STATIC_DVR_Client_".
    ActivityLog(Environment& environment, QString filePrefix, QObject* parent = nullptr);

    // Appends "number TAB date time TAB channelField message CR LF".
    void AddLog(const QString& channelField, const QString& message);
    // Saves the pane (when saving is on) and empties it.
    void FlushLog();
    // Clear Logs: empties the pane; nothing is saved and the numbering goes on.
    void clear();

    void setSaveEnabled(bool enabled) { m_saveEnabled = enabled; }
    int logLineCount() const { return m_logLineCount; }
    // The whole pane, every line ending in CR LF.
    const QString& text() const { return m_text; }

    // The date and time as log lines write them: the locale's short date, a blank, its long
    // time without the time zone.
    static QString timestamp(const QDateTime& when);
    // LOGS/<prefix><y>y<m>m<d>d_<h>h<m>m<s>s.txt, without leading zeros.
    static QString fileName(const QString& prefix, const QDateTime& when);

  signals:
    // One line was added at the end; `line` has no CR LF.
    void appended(const QString& line);
    void cleared();

  private:
    void appendNumbered(const QString& text);
    void append(const QString& line);
    // Saves the pane; on failure returns what the user should be told.
    QString save();

    Environment& m_environment;
    QString m_filePrefix;
    QString m_text;
    int m_logLineCount = 0;
    bool m_saveEnabled = true;
};

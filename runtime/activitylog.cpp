/*
 * Keeps a window's log as text in memory, one numbered, time-stamped line per AddLog, and emits
 * appended or cleared so a view can mirror it. When the counter passes kLastLineNumber, it
 * restarts and the pane is saved to a new file in LOGS, then emptied. If saving fails, its message
 * becomes the first line of the fresh pane.
 */
#include "activitylog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include "auxfunction.h"
#include "environment.h"

namespace {

const QString kLogFolder = QStringLiteral("LOGS");
const QString kLineEnd = QStringLiteral("\r\n");

QString longTimeFormatWithoutZone() {
    // Drops the time-zone field with its blanks, so "h:mm:ss AP t" becomes "h:mm:ss AP".
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    return QLocale().timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

}  // namespace

ActivityLog::ActivityLog(Environment& environment, QString filePrefix, QObject* parent)
    : QObject(parent), m_environment(environment), m_filePrefix(std::move(filePrefix)) {}

QString ActivityLog::timestamp(const QDateTime& when) {
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), longTimeFormatWithoutZone());
}

QString ActivityLog::fileName(const QString& prefix, const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    // No field is zero-padded: month 3, day 7 at 9:05:04 gives ...y3m7d_9h5m4s.txt.
    return QStringLiteral("%1%2y%3m%4d_%5h%6m%7s.txt")
        .arg(prefix)
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

void ActivityLog::AddLog(const QString& channelField, const QString& message) {
    appendNumbered(channelField + message);
    // Lines run from 0 to 500, so 501 lines are saved; the counter restarts before the flush, so a
    // failure line takes number 0.
    if (m_logLineCount > kLastLineNumber) {
        m_logLineCount = 0;
        FlushLog();
    }
}

void ActivityLog::FlushLog() {
    const QString failure = save();
    clear();
    if (!failure.isEmpty()) appendNumbered(failure);
}

void ActivityLog::appendNumbered(const QString& text) {
    append(QString::number(m_logLineCount) + u'\t' + timestamp(m_environment.now()) + u'\t' + text);
    ++m_logLineCount;
}

void ActivityLog::clear() {
    m_text.clear();
    emit cleared();
}

void ActivityLog::append(const QString& line) {
    m_text += line + kLineEnd;
    emit appended(line);
}

QString ActivityLog::save() {
    // With saving off, nothing is written and no failure is reported, so FlushLog only empties the
    // pane.
    if (!m_saveEnabled) return {};
    const QString programFolder = m_environment.programFolder();
    AuxFunction::MakeAppFolder(programFolder, kLogFolder);
    const QDir folder(QDir(programFolder).filePath(kLogFolder));

    // A file is never replaced: a second flush within the same second gets "_2", and so on.
    const QString base = fileName(m_filePrefix, m_environment.now());
    QString path = folder.filePath(base);
    // chopped(4) strips ".txt" so the copy number goes before it, as in _2.txt, then _3.txt.
    for (int copy = 2; QFileInfo::exists(path); ++copy) {
        path = folder.filePath(base.chopped(4) + u'_' + QString::number(copy) +
                               QStringLiteral(".txt"));
    }

    QFile file(path);
    // NewOnly makes the open fail instead of overwriting a file that appeared after the check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write((m_text + kLineEnd).toLatin1()) < 0 || !file.flush()) {
        return QStringLiteral("The log could not be saved to %1: %2.")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return {};
}

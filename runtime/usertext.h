/*
 * Holds one window-wide text block with its line count, plus a flag saying whether the channels
 * send it, and announces each new text through textChanged.
 */
#pragma once

#include <QObject>
#include <QString>

// The window-wide user-configurable text block and whether the channels send it.
class UserText : public QObject {
    Q_OBJECT
  public:
    explicit UserText(QObject* parent = nullptr);

    static QString defaultText();

    const QString& text() const { return m_text; }
    int lineCount() const { return m_lineCount; }
    void setText(const QString& text);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

  signals:
    void textChanged(const QString& text);

  private:
    QString m_text;
    // Starts at 1, the value CountLines gives for empty text.
    int m_lineCount = 1;
    bool m_enabled = false;
};

#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "textqueue.h"

class UserText;

// How a window's channels differ in what they send and how they stop.
struct SendPolicy {
    // The counting line for a sequence number, without its CR LF.
    std::function<QString(int seqNo)> countingLine;
    // Whether starting to send counts from 0 again.
    bool resetSeqNoOnStart = true;
    // Whether stopping switches the timer off at once rather than at its next tick.
    bool stopTimerAtOnce = false;
};

// One channel's text queue and send pacing: while sending, every tick of its timer makes one
// line and hands it on through lineDue.
class SendChannel : public QObject {
    Q_OBJECT
  public:
    static constexpr int kStartInterval = 1000;

    SendChannel(SendPolicy policy, const UserText& userText, QObject* parent = nullptr);

    void StartSending();
    void stop();
    bool isSending() const { return m_isSending; }

    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    int interval() const { return m_timer.interval(); }
    bool timerActive() const { return m_timer.isActive(); }

    // The user's block changed: the channel's copy becomes the whole new text.
    void refresh(const QString& text) { m_queue.refresh(text); }

    // One tick, as the timer runs it.
    void tick();

  signals:
    // The text to show as last sent and to write, CR LF included.
    void lineDue(const QString& text);

  private:
    SendPolicy m_policy;
    const UserText& m_userText;
    TextQueue m_queue;
    QTimer m_timer;
    bool m_isSending = false;
};

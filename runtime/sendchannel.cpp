/*
 * Paces one channel's sending. A precise timer, started by StartSending, ticks at the set
 * interval. Each tick emits a counting line or a piece of the user's text from the queue, until
 * stop clears the sending flag.
 */
#include "sendchannel.h"

#include "usertext.h"

SendChannel::SendChannel(SendPolicy policy, const UserText& userText, QObject* parent)
    : QObject(parent), m_policy(std::move(policy)), m_userText(userText) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kStartInterval);
    connect(&m_timer, &QTimer::timeout, this, &SendChannel::tick);
    m_queue.refresh(userText.text());
}

void SendChannel::StartSending() {
    m_queue.restart(m_policy.resetSeqNoOnStart);
    m_isSending = true;
    // Switching on a timer that runs already keeps its rhythm.
    if (!m_timer.isActive()) m_timer.start();
}

void SendChannel::stop() {
    m_isSending = false;
    if (m_policy.stopTimerAtOnce) m_timer.stop();
}

void SendChannel::tick() {
    // Without stopTimerAtOnce the timer runs on after stop until this tick, which sends nothing
    // and switches it off.
    if (!m_isSending) {
        m_timer.stop();
        return;
    }
    if (!m_userText.enabled()) {
        emit lineDue(m_policy.countingLine(m_queue.takeSeqNo()) + QStringLiteral("\r\n"));
    } else {
        emit lineDue(m_queue.takeUserPiece(m_userText.text(), m_userText.lineCount()));
    }
}

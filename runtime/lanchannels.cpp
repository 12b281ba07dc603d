/*
 * Holds a window's LAN channels, numbered from 1, each with a ChannelRow for display, a
 * SocketEndpoint and a SendChannel. User actions change a row's phase and call changed(channel),
 * and each lineDue from a sender is shown in the row and sent through the endpoint. A peer
 * closing, a socket error or a failed send drops the connection, logs why and starts reconnecting.
 * The ...All methods act only on channels whose matching control is enabled, and every message
 * goes to one ActivityLog under the traits' channel field.
 */
#include "lanchannels.h"

#include <algorithm>

#include "activitylog.h"
#include "auxfunction.h"
#include "socketendpoint.h"
#include "usertext.h"

namespace {

constexpr int kMinInterval = 50;
constexpr int kMaxInterval = 10000;
constexpr int kFirstPort = 2000;

QString miliseconds(int value) { return QString::number(value) + QStringLiteral(" miliseconds"); }

}  // namespace

LanChannels::LanChannels(Environment& environment, int channelCount, LanTraits traits,
                         QObject* parent)
    : QObject(parent),
      m_environment(environment),
      m_traits(std::move(traits)),
      m_userText(new UserText(this)),
      m_log(new ActivityLog(environment, m_traits.logFilePrefix, this)),
      m_channels(static_cast<std::size_t>(channelCount)) {
    for (int channel = 1; channel <= channelCount; ++channel) {
        Channel& c = at(channel);
        // Ports follow the channel: channel 1 gets 2001, channel 2 gets 2002.
        c.row.port = QString::number(kFirstPort + channel);
        c.row.disconnectCaption = kDisconnectCaption;
        c.endpoint = new SocketEndpoint(this);
        // Each sender builds its lines through the traits' countingLine, bound to its own channel
        // number.
        SendPolicy policy{
            [line = m_traits.countingLine, channel](int seqNo) { return line(channel, seqNo); },
            m_traits.resetSeqNoOnStart, false};
        c.sender = new SendChannel(std::move(policy), *m_userText, this);
        connect(c.sender, &SendChannel::lineDue, this,
                [this, channel](const QString& text) { onLineDue(channel, text); });

        SocketEndpoint* endpoint = c.endpoint;
        connect(endpoint, &SocketEndpoint::PeerClosed, this, [this, channel, endpoint] {
            // Acts only when the endpoint is in sckClosing; the channel is then dropped and a new
            // connection started at once.
            if (endpoint->State() != SocketEndpoint::sckClosing) return;
            dropConnection(channel, QStringLiteral("DVR has ended the connection."));
            connectChannel(channel);
        });
        connect(endpoint, &SocketEndpoint::Error, this,
                [this, channel](int number, const QString& description) {
                    // Logged as "TCP Server Error #number TAB description"; reconnecting is left
                    // to reconnectAfterError.
                    dropConnection(channel, errorText(number, description));
                    reconnectAfterError(channel);
                });
    }
    connect(m_userText, &UserText::textChanged, this, [this](const QString& text) {
        for (Channel& c : m_channels) c.sender->refresh(text);
    });
}

LanChannels::~LanChannels() = default;

void LanChannels::setPhase(int channel, ChannelPhase phase) {
    rowOf(channel).phase = phase;
    changed(channel);
}

void LanChannels::setTicked(int channel, bool ticked) {
    ChannelRow& row = rowOf(channel);
    row.ticked = ticked;
    // Ticking only moves between Unselected and Selected; in any other phase, the tick is recorded
    // and the phase kept.
    if (row.phase == ChannelPhase::Unselected || row.phase == ChannelPhase::Selected)
        row.phase = ticked ? ChannelPhase::Selected : ChannelPhase::Unselected;
    changed(channel);
}

void LanChannels::setAllTicked(bool ticked) {
    for (int channel = 1; channel <= count(); ++channel) {
        if (controls(channel).check) setTicked(channel, ticked);
    }
}

void LanChannels::setPortText(int channel, const QString& text) {
    rowOf(channel).port = text;
    changed(channel);
}

void LanChannels::setAddressText(int channel, const QString& text) {
    rowOf(channel).address = text;
    changed(channel);
}

void LanChannels::connectAll() {
    for (int channel = 1; channel <= count(); ++channel) {
        if (controls(channel).connect) connectChannel(channel);
    }
}

void LanChannels::disconnectAll() {
    for (int channel = 1; channel <= count(); ++channel) {
        if (controls(channel).disconnect) disconnectChannel(channel);
    }
}

void LanChannels::sendAll() {
    for (int channel = 1; channel <= count(); ++channel) {
        if (controls(channel).send) startSend(channel);
    }
}

void LanChannels::stopSendAll() {
    for (int channel = 1; channel <= count(); ++channel) {
        if (controls(channel).stopSend) stopSend(channel);
    }
}

void LanChannels::startSend(int channel) {
    // Only a connected endpoint starts sending; otherwise, the phase stays as it was.
    if (endpoint(channel).State() != SocketEndpoint::sckConnected) return;
    setPhase(channel, ChannelPhase::Sending);
    AddLog(channel, QStringLiteral("Start Transmitting"));
    at(channel).sender->StartSending();
}

void LanChannels::stopSend(int channel) {
    // Always falls back to Connected; callers such as dropConnection set the final phase
    // afterwards. The stop is logged only if lines were being sent or the traits ask for it.
    setPhase(channel, ChannelPhase::Connected);
    SendChannel& sender = *at(channel).sender;
    const bool wasSending = sender.isSending();
    sender.stop();
    if (wasSending || m_traits.alwaysLogStop) AddLog(channel, QStringLiteral("Stop Transmiting"));
}

void LanChannels::setInterval(int channel, int milliseconds) {
    // Requests are held to 50..10000 ms: 20 becomes 50, and 12000 becomes 10000. An unchanged
    // value returns early with nothing logged.
    milliseconds = std::clamp(milliseconds, kMinInterval, kMaxInterval);
    ChannelRow& row = rowOf(channel);
    if (row.interval == milliseconds) return;
    row.interval = milliseconds;
    row.speedText = miliseconds(milliseconds);
    SendChannel& sender = *at(channel).sender;
    sender.setInterval(milliseconds);
    changed(channel);
    AddLog(channel, QStringLiteral("Interval Time set in ") + QString::number(sender.interval()) +
                        QStringLiteral(" miliseconds."));
}

void LanChannels::enableInterval(int channel, int milliseconds) {
    ChannelRow& row = rowOf(channel);
    row.intervalEnabled = true;
    setInterval(channel, milliseconds);
    // setInterval returns early on an unchanged value, so the speed text and redisplay are done
    // here too.
    row.speedText = miliseconds(row.interval);
    changed(channel);
}

void LanChannels::AddLog(int channel, const QString& message) {
    m_log->AddLog(m_traits.logChannelField(channel), message);
}

void LanChannels::closing() { m_log->FlushLog(); }

void LanChannels::peerConnected(int channel) {
    ChannelRow& row = rowOf(channel);
    row.disconnectCaption = kDisconnectCaption;
    setPhase(channel, ChannelPhase::Connected);
    AddLog(channel, QStringLiteral("Connected"));
    startSend(channel);
}

void LanChannels::dropConnection(int channel, const QString& message) {
    // Sending stops before the endpoint closes, and Stranded overrides the Connected that stopSend
    // set.
    stopSend(channel);
    AddLog(channel, message);
    endpoint(channel).Close();
    setPhase(channel, ChannelPhase::Stranded);
}

QString LanChannels::errorText(int number, const QString& description) {
    return QStringLiteral("TCP Server Error #") + QString::number(number) + u'\t' + description;
}

QString LanChannels::portProblem(int channel) const {
    const QString& port = row(channel).port;
    bool ok = false;
    const qlonglong value = port.toLongLong(&ok);
    // A port must be digits only, within 1..65535, so "0" and "70000" are refused. The message
    // ends in CR LF so that several channels' messages can be joined.
    if (AuxFunction::IsDigitsOnly(port) && ok && value >= 1 && value <= 65535) return {};
    return QStringLiteral("POS ") + QString::number(channel) +
           QStringLiteral(": Invalid Port of DVR.\r\n");
}

void LanChannels::onLineDue(int channel, const QString& text) {
    rowOf(channel).sentText = text;
    changed(channel);
    // The row shows the line before the send, so it appears even when sending fails.
    if (!endpoint(channel).SendData(text)) transmitError(channel);
}

void LanChannels::transmitError(int channel) {
    // Read before disconnectChannel and Close act on the endpoint, so the log reports the error
    // the failed send left.
    const EndpointError error = endpoint(channel).lastError();
    disconnectChannel(channel);
    QString message = QStringLiteral("Trasmit Error ") + error.description + u'.';
    if (error.number == EndpointErrors::kWrongState)
        message += QStringLiteral("\tThe server is not connected to a client.");
    AddLog(channel, message);
    endpoint(channel).Close();
    const ChannelPhase phase = row(channel).phase;
    // Only a live phase becomes Stranded; a phase set by disconnectChannel is kept. A new
    // connection is then attempted.
    if (phase == ChannelPhase::Connected || phase == ChannelPhase::Sending)
        setPhase(channel, ChannelPhase::Stranded);
    connectChannel(channel);
}

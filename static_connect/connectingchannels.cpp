/*
 * Runs the channels where this PC connects out to the DVR. Each channel has its own endpoint, a
 * single-shot retry timer and a repeating toggle timer. connectChannel checks port and address,
 * starts the connection, marks the channel waiting, and on immediate failure drops it and arms the
 * retry. toggleConn makes each ticked channel flip between connectChannel and disconnectChannel
 * every m_togglePeriod until unToggleConn stops it.
 */
#include "connectingchannels.h"

#include <QTimer>

#include "activitylog.h"
#include "auxfunction.h"
#include "environment.h"
#include "socketendpoint.h"

namespace {

LanTraits connectingTraits(Environment& environment) {
    LanTraits traits;
    traits.logFilePrefix = QStringLiteral("LOG_STATIC_DVR_Server_");
    // The lambda keeps a reference to environment, so it must not be called after that environment
    // is gone. For channel 3 and number 12 it gives "POS Nr3: 12 " followed by the timestamp.
    traits.countingLine = [&environment](int channel, int seqNo) {
        return QStringLiteral("POS Nr") + QString::number(channel) + QStringLiteral(": ") +
               QString::number(seqNo) + u' ' + ActivityLog::timestamp(environment.now());
    };
    // The count goes on across stops and reconnections.
    traits.resetSeqNoOnStart = false;
    return traits;
}

}  // namespace

ConnectingChannels::ConnectingChannels(Environment& environment, QObject* parent)
    : LanChannels(environment, kChannelCount, connectingTraits(environment), parent),
      m_connections(kChannelCount) {
    // Channels are numbered from 1 to count(), not from 0.
    for (int channel = 1; channel <= count(); ++channel) {
        // Every row starts with the shared DVR address.
        rowOf(channel).address = m_commonAddress;
        Connection& c = at(channel);
        c.toggleTimer = new QTimer(this);
        c.toggleTimer->setTimerType(Qt::PreciseTimer);
        connect(c.toggleTimer, &QTimer::timeout, this, [this, channel] { toggleStep(channel); });
        c.retryTimer = new QTimer(this);
        c.retryTimer->setSingleShot(true);
        c.retryTimer->setInterval(kRetryDelay);
        // When the retry delay ends, the channel simply tries connecting again.
        connect(c.retryTimer, &QTimer::timeout, this, [this, channel] { connectChannel(channel); });
        connect(&endpoint(channel), &SocketEndpoint::Connected, this,
                [this, channel] { peerConnected(channel); });
    }
}

// Empty when the address parses, otherwise one line ending in CR LF so several problems can be
// joined into one message. For example: "POS 2: Invalid IP of DVR.\r\n".
QString ConnectingChannels::addressProblem(int channel) const {
    if (AuxFunction::IsValidIP(row(channel).address)) return {};
    return QStringLiteral("POS ") + QString::number(channel) +
           QStringLiteral(": Invalid IP of DVR.\r\n");
}

void ConnectingChannels::connectChannel(int channel) {
    // Port and address problems are joined so the user sees both in one box, and nothing is
    // started.
    if (const QString problem = portProblem(channel) + addressProblem(channel);
        !problem.isEmpty()) {
        environment().warn(nullptr, problem);
        return;
    }
    // Stops a pending retry so a manual connect and the timer do not both connect.
    at(channel).retryTimer->stop();
    ChannelRow& row = rowOf(channel);
    row.intervalEnabled = true;
    row.speedText = QString::number(row.interval) + QStringLiteral(" miliseconds");
    // The bar keeps the interval the user (or toggling) chose, and the timer follows it.
    senderOf(channel).setInterval(row.interval);

    SocketEndpoint& client = endpoint(channel);
    client.setRemoteHost(row.address);
    client.setRemotePort(row.port.toInt());
    // A false result means the attempt failed straight away; a later success arrives through the
    // Connected signal.
    const bool started = client.Connect();

    row.disconnectCaption = kStopConnectingCaption;
    setPhase(channel, ChannelPhase::Waiting);
    AddLog(channel, QStringLiteral("Connecting using PC port #") +
                        QString::number(client.LocalPort()) + QStringLiteral(" to DVR port #") +
                        QString::number(client.RemotePort()) + u'.');
    // Set even while still waiting, so the next toggle step disconnects rather than connecting
    // twice.
    at(channel).connOn = true;

    if (!started) {
        const EndpointError error = client.lastError();
        dropConnection(channel, errorText(error.number, error.description));
        // Runs after dropConnection, so the retry fires only after kRetryDelay.
        reconnectAfterError(channel);
    }
}

void ConnectingChannels::disconnectChannel(int channel) {
    // Stops the retry first so a channel the user stopped does not reconnect by itself.
    at(channel).retryTimer->stop();
    endpoint(channel).Close();
    stopSend(channel);
    AddLog(channel, QStringLiteral("Disconnecting"));
    rowOf(channel).disconnectCaption = kDisconnectCaption;
    setPhase(channel, ChannelPhase::Selected);
    at(channel).connOn = false;
}

void ConnectingChannels::reconnectAfterError(int channel) {
    // A refused connection fails at once; trying again at once would spin and flood the log.
    at(channel).retryTimer->start();
}

void ConnectingChannels::setCommonAddress(const QString& address) {
    m_commonAddress = address;
    // Overwrites every channel's address, including ones the user edited one by one.
    for (int channel = 1; channel <= count(); ++channel) setAddressText(channel, address);
}

void ConnectingChannels::toggleConn() {
    for (int channel = 1; channel <= count(); ++channel) {
        if (!row(channel).ticked) continue;
        Connection& c = at(channel);
        c.toggleOn = true;
        // Toggling forces the send interval to kToggleSendInterval and hides the interval control
        // until unToggleConn.
        setInterval(channel, kToggleSendInterval);
        c.toggleTimer->start(m_togglePeriod);
        rowOf(channel).intervalVisible = false;
        changed(channel);
    }
}

void ConnectingChannels::unToggleConn() {
    for (int channel = 1; channel <= count(); ++channel) {
        // Only ticked channels are stopped, so a channel unticked while toggling keeps toggling.
        if (!row(channel).ticked) continue;
        Connection& c = at(channel);
        c.toggleOn = false;
        c.toggleTimer->stop();
        rowOf(channel).intervalVisible = true;
        changed(channel);
    }
}

void ConnectingChannels::toggleStep(int channel) {
    // A timeout that arrives after toggling was turned off does nothing.
    if (!at(channel).toggleOn) return;
    // connOn alternates, so successive steps go connect, disconnect, connect.
    if (at(channel).connOn) {
        disconnectChannel(channel);
    } else {
        connectChannel(channel);
    }
}

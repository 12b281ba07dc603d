/*
 * Drives channels that each listen for one DVR on the port typed in their row. connectChannel
 * checks the port, resets the interval, then closes and re-binds the endpoint; each
 * ConnectionRequest goes to acceptRequest, which takes the DVR and hands it to peerConnected, or
 * listens again if the accept fails. disconnectChannel stops sending, closes the endpoint and
 * returns the row to the selected phase.
 */
#include "listeningchannels.h"

#include "environment.h"
#include "socketendpoint.h"

namespace {

LanTraits listeningTraits() {
    LanTraits traits;
    traits.logFilePrefix = QStringLiteral("LOG_STATIC_DVR_Client_");
    // Channel 7 at sequence 0 gives "POS#7: 0"; the tests show each line then goes out ending in
    // CR LF.
    traits.countingLine = [](int channel, int seqNo) {
        return QStringLiteral("POS#") + QString::number(channel) + QStringLiteral(": ") +
               QString::number(seqNo);
    };
    return traits;
}

}  // namespace

ListeningChannels::ListeningChannels(Environment& environment, QObject* parent)
    : LanChannels(environment, kChannelCount, listeningTraits(), parent) {
    for (int channel = 1; channel <= count(); ++channel) {
        // The lambda captures the channel number, so one handler shape serves every endpoint.
        connect(&endpoint(channel), &SocketEndpoint::ConnectionRequest, this,
                [this, channel](long requestId) { acceptRequest(channel, requestId); });
    }
}

void ListeningChannels::connectChannel(int channel) {
    if (const QString problem = portProblem(channel); !problem.isEmpty()) {
        environment().warn(nullptr, problem);
        return;
    }
    // Runs before binding, so the interval line is logged even when Listen then fails, as the
    // tests expect.
    enableInterval(channel, kConnectInterval);

    SocketEndpoint& server = endpoint(channel);
    // Closing first lets a channel that is already listening or connected bind again, as when it
    // listens anew after its DVR leaves.
    server.Close();
    server.setLocalPort(row(channel).port.toInt());
    if (!server.Listen()) {
        // Another program holds the port, or we may not use it: say so and let the user
        // choose another port.
        const EndpointError error = server.lastError();
        AddLog(channel, errorText(error.number, error.description));
        // The row goes back to selected, so the user can type another port and press Connect
        // again.
        setPhase(channel, ChannelPhase::Selected);
        return;
    }
    rowOf(channel).disconnectCaption = kStopConnectingCaption;
    setPhase(channel, ChannelPhase::Waiting);
    AddLog(channel,
           QStringLiteral("Listening in port #") + QString::number(server.LocalPort()) + u'.');
}

void ListeningChannels::disconnectChannel(int channel) {
    SocketEndpoint& server = endpoint(channel);
    // Returns silently on an idle channel, so Disconnect All logs "Disconnecting" only for
    // channels that were listening or connected.
    if (server.State() != SocketEndpoint::sckConnected &&
        server.State() != SocketEndpoint::sckListening)
        return;
    senderOf(channel).stop();
    server.Close();
    stopSend(channel);
    AddLog(channel, QStringLiteral("Disconnecting"));
    rowOf(channel).disconnectCaption = kDisconnectCaption;
    setPhase(channel, ChannelPhase::Selected);
}

void ListeningChannels::acceptRequest(int channel, long requestId) {
    SocketEndpoint& server = endpoint(channel);
    // The listening endpoint is closed before the accept, so a second DVR is refused while one is
    // connected.
    if (server.State() != SocketEndpoint::sckClosed) server.Close();
    if (!server.Accept(requestId)) {
        // The DVR left before it could be taken: keep listening for the next one.
        connectChannel(channel);
        return;
    }
    peerConnected(channel);
}

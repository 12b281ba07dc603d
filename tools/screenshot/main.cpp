// tillcast_screenshot <folder>: writes one PNG per window into <folder>, with channels in each
// state so that every status colour shows.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>

#include "connectingchannels.h"
#include "environment.h"
#include "frmstart.h"
#include "frmstatic.h"
#include "frmstaticclient.h"
#include "lanchannels.h"
#include "socketendpoint.h"

namespace {

// Showing the window and processing events lets it lay out and paint before grab captures it as
// name plus ".png".
void save(QWidget& window, const QDir& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    window.grab().save(folder.filePath(name + QStringLiteral(".png")));
}

// Polls events in 20 ms slices until done holds or 3000 ms pass, and returns either way without
// reporting a timeout.
template <typename Pred>
void waitFor(Pred done) {
    const QDeadlineTimer deadline(3000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Binding to port 0 gets a port from the system; the probe closes when it goes out of scope, so
// the port is returned free.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Images go to the folder in the first argument, or else to the current directory.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    Environment environment;
    FrmStart start(environment, {});
    save(start, folder, QStringLiteral("frmStart"));

    // Listening: 1 sending, 2 connected, 3 listening, 4 selected.
    FrmStatic listening(environment);
    LanChannels& channels = listening.channels();
    std::vector<std::unique_ptr<QTcpSocket>> dvrs;
    // Channel 4 is only ticked, channel 3 is connected with no client, and channels 1 and 2 each
    // get a client socket and wait for Sending.
    for (int channel = 1; channel <= 4; ++channel) {
        channels.setTicked(channel, true);
        channels.setPortText(channel, QString::number(freePort()));
        if (channel == 4) continue;
        channels.connectChannel(channel);
        if (channel == 3) continue;
        dvrs.push_back(std::make_unique<QTcpSocket>());
        dvrs.back()->connectToHost(QHostAddress::LocalHost,
                                   quint16(channels.endpoint(channel).LocalPort()));
        waitFor([&] { return channels.row(channel).phase == ChannelPhase::Sending; });
    }
    // Stopping channel 2 leaves it connected but no longer sending, so it shows a different state
    // from channel 1.
    channels.stopSend(2);
    // Waits for channel 1 to have sent text so that text appears in the image.
    waitFor([&] { return !channels.row(1).sentText.isEmpty(); });
    save(listening, folder, QStringLiteral("frmStatic"));

    // Connecting: 3 sending, 4 connecting to a refused port, 5 selected.
    FrmStaticClient connecting(environment);
    ConnectingChannels& outgoing = connecting.connecting();
    // The target address is set through the named line edit, which the connecting channels read.
    connecting.findChild<QLineEdit*>(QStringLiteral("DVRIPTotal"))
        ->setText(QStringLiteral("127.0.0.1"));
    QTcpServer dvr;
    dvr.listen(QHostAddress::LocalHost, 0);
    outgoing.setTicked(3, true);
    outgoing.setPortText(3, QString::number(dvr.serverPort()));
    outgoing.connectChannel(3);
    waitFor([&] { return outgoing.row(3).phase == ChannelPhase::Sending; });
    outgoing.setTicked(4, true);
    // Nothing listens on this free port, so the connection is refused.
    outgoing.setPortText(4, QString::number(freePort()));
    outgoing.connectChannel(4);
    // Channel 5 is ticked but never connected.
    outgoing.setTicked(5, true);
    // Waits for channel 3 to have sent text before the window is captured.
    waitFor([&] { return !outgoing.row(3).sentText.isEmpty(); });
    save(connecting, folder, QStringLiteral("frmStaticClient"));
    return 0;
}

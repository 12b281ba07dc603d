// tillcast_screenshot <folder>: writes one PNG per window into <folder>.
#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include "environment.h"
#include "frmstart.h"
#include "connectingchannels.h"
#include "frmstatic.h"
#include "frmstaticclient.h"
#include "lanchannels.h"
#include "modewindow.h"

namespace {

void save(QWidget& window, const QDir& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    window.grab().save(folder.filePath(name + QStringLiteral(".png")));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    Environment environment;
    FrmStart start(environment, {});
    save(start, folder, QStringLiteral("frmStart"));

    FrmStatic listening(environment);
    // A few channels in each state, so that every status colour shows.
    LanChannels& channels = listening.channels();
    channels.setTicked(1, true);
    channels.setTicked(2, true);
    channels.setPortText(2, QStringLiteral("1"));
    channels.connectChannel(1);
    channels.AddLog(1, QStringLiteral("Example line"));
    save(listening, folder, QStringLiteral("frmStatic"));

    FrmStaticClient connecting(environment);
    ConnectingChannels& outgoing = connecting.connecting();
    connecting.findChild<QLineEdit*>(QStringLiteral("DVRIPTotal"))->setText(QStringLiteral("127.0.0.1"));
    outgoing.setTicked(3, true);
    outgoing.connectChannel(3);
    outgoing.setTicked(4, true);
    save(connecting, folder, QStringLiteral("frmStaticClient"));
    return 0;
}

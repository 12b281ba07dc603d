/*
 * Gives the real behaviour behind each Environment hook. warn builds a MessageRequest and routes
 * it through the virtual showMessage, so a subclass can intercept every box. The serial map is a
 * fixed table of the first sixteen Linux serial devices.
 */
#include "environment.h"

#include <QCoreApplication>
#include <QDir>

void Environment::warn(QWidget* parent, const QString& prompt, const QString& caption) {
    // An empty caption falls back to kProgramTitle.
    showMessage(parent, {prompt, caption.isEmpty() ? kProgramTitle : caption, QMessageBox::Warning,
                         QMessageBox::Ok});
}

QDateTime Environment::now() const { return QDateTime::currentDateTime(); }

QString Environment::programFolder() const { return QCoreApplication::applicationDirPath(); }

QMap<int, QString> Environment::serialDevices() const {
    // COM1..COM16 are the first sixteen on-board serial ports.
    QMap<int, QString> devices;
    for (int port = 1; port <= 16; ++port) {
        // Port numbers start at 1 and device numbers at 0, so COM1 maps to /dev/ttyS0 and COM16 to
        // /dev/ttyS15.
        devices.insert(port, QStringLiteral("/dev/ttyS%1").arg(port - 1));
    }
    return devices;
}

void Environment::endProgram() { QCoreApplication::exit(0); }

void Environment::showMessage(QWidget* parent, const MessageRequest& request) {
    QMessageBox box(request.icon, request.caption, request.prompt, request.buttons, parent);
    // exec blocks until the box is closed; the button pressed is not returned.
    box.exec();
}

// tillcast_screenshot <folder>: writes one PNG per window into <folder>.
#include <QApplication>
#include <QDir>

#include "environment.h"
#include "frmstart.h"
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
    return 0;
}

/*
 * Starts the Qt GUI program, creates one shared Environment, and shows the start window. The start
 * window gets four factories that each build a new mode window on request. Every window, including
 * FrmStart, is passed the same Environment by reference; it lives in main until the event loop
 * returns.
 */
#include <QApplication>

#include "environment.h"
#include "frmstart.h"
#include "frmstatic.h"
#include "frmstaticclient.h"
#include "modecaptions.h"
#include "modewindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Only the closing steps of the windows end the program, never the last window hiding.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Tillcast"));

    Environment environment;
    ModeWindowFactories windows{
        [&] { return std::make_unique<FrmStatic>(environment); },
        [&] { return std::make_unique<ModeWindow>(environment, kDynamicCaption); },
        [&] { return std::make_unique<FrmStaticClient>(environment); },
        [&] { return std::make_unique<ModeWindow>(environment, kSerialCaption); },
    };
    FrmStart start(environment, windows);
    start.show();
    return QApplication::exec();
}

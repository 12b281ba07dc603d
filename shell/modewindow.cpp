/*
 * Base for mode windows: sets caption and logo icon, and ends the program when closed.
 */
#include "modewindow.h"

#include <QCloseEvent>

#include "environment.h"
#include "logo.h"

ModeWindow::ModeWindow(Environment& environment, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window), m_environment(environment) {
    setWindowTitle(caption);
    setWindowIcon(QIcon(brandLogo(QSize(64, 64))));
}

void ModeWindow::closeEvent(QCloseEvent* event) {
    // The subclass's closing step runs first, before endProgram.
    closingStep();
    event->accept();
    m_environment.endProgram();
}

/*
 * Sets up the fixed-size About box: an icon, a version line, a notice and an OK button. Every
 * position and size is given in dialog units and converted to pixels by dialogUnitsToPixels.
 */
#include "aboutdialog.h"

#include <QLabel>
#include <QPushButton>

#include "dialogunits.h"
#include "placeholderfigure.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Pairlink Control"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The size is fixed, so the box cannot be resized.
    setFixedSize(dialogUnitsToPixels(0, 0, 260, 55).size());

    auto* icon = new QLabel(this);
    // Object names let each child widget be found by name, for example with findChild.
    icon->setObjectName(QStringLiteral("iconLabel"));
    icon->setPixmap(placeholderIcon());
    icon->move(dialogUnitsToPixels(10, 10, 0, 0).topLeft());
    // Only the icon's top-left is set in dialog units; adjustSize then fits the label to the
    // pixmap.
    icon->adjustSize();

    auto* version = new QLabel(tr("Pairlink Control, Version 1.0"), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setGeometry(dialogUnitsToPixels(40, 10, 170, 8));

    auto* notice = new QLabel(tr("Hands DVR registrations to Beacon."), this);
    notice->setObjectName(QStringLiteral("noticeLabel"));
    notice->setGeometry(dialogUnitsToPixels(40, 25, 170, 8));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(dialogUnitsToPixels(221, 7, 32, 14));
    // As the default button, OK is pressed by Enter, and clicking it accepts and closes the
    // dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

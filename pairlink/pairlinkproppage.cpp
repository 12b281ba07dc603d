/*
 * Builds the General page at a fixed size with one word-wrapped note label, giving the page's size
 * and the label's place in dialog units converted to pixels.
 */
#include "pairlinkproppage.h"

#include <QLabel>

#include "dialogunits.h"

PairlinkPropPage::PairlinkPropPage(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("General"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(dialogUnitsToPixels(0, 0, 250, 62).size());

    auto* note = new QLabel(
        tr("TODO: Place controls to manipulate properties of Pairlink Control on this dialog."),
        this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);
    note->setGeometry(dialogUnitsToPixels(7, 25, 229, 16));
}

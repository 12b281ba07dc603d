#include "placeholderfigure.h"

#include <QPainter>
#include <QPixmap>
#include <QRect>

namespace {

constexpr int kIconSize = 32;

}  // namespace

void paintPlaceholder(QPainter& painter, const QRect& bounds) {
    if (bounds.isEmpty()) {
        return;
    }
    painter.fillRect(bounds, Qt::white);
    // An outlined QRect covers one pixel more to the right and below than the rectangle itself.
    painter.drawEllipse(bounds.adjusted(0, 0, -1, -1));
}

QPixmap placeholderIcon() {
    QPixmap icon(kIconSize, kIconSize);
    QPainter painter(&icon);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    paintPlaceholder(painter, icon.rect());
    return icon;
}

/*
 * Paints the logo into a transparent pixmap of the requested size. It draws a rounded gradient
 * frame, a receipt slip scaled from the height, and the word "Tillcast" in the space to its right.
 * The font is shrunk until the word fits that space.
 */
#include "logo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap brandLogo(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // A half-pixel inset keeps the antialiased edge of the frame inside the pixmap.
    const QRectF bounds(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    fill.setColorAt(0, QColor(32, 84, 160));
    fill.setColorAt(1, QColor(12, 44, 96));
    QPainterPath frame;
    const qreal radius = size.height() / 5.0;
    frame.addRoundedRect(bounds, radius, radius);
    painter.fillPath(frame, fill);

    // A till receipt on the left: a slip with three printed lines.
    const qreal h = size.height();
    // Slip position and size are fractions of the height only, so a wider pixmap leaves more room
    // for the text rather than a bigger slip.
    const QRectF slip(h * 0.22, h * 0.16, h * 0.42, h * 0.68);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 250, 245));
    painter.drawRect(slip);
    painter.setPen(QPen(QColor(32, 84, 160), qMax(1.0, h / 22.0)));
    for (int line = 1; line <= 3; ++line) {
        // The three lines sit at a quarter, half and three quarters of the slip's height.
        const qreal y = slip.top() + slip.height() * line / 4.0;
        painter.drawLine(QPointF(slip.left() + slip.width() * 0.18, y),
                         QPointF(slip.right() - slip.width() * 0.18, y));
    }

    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    const QString name = QStringLiteral("Tillcast");
    // The text area runs from just right of the slip to 0.2 h short of the right edge, spanning
    // the full height.
    const QRectF textArea(slip.right() + h * 0.14, 0, size.width() - slip.right() - h * 0.2, h);
    // Starts at 46% of the height, never below 6. For a height of 43 that is 19 pixels.
    int pixels = qMax(6, static_cast<int>(h * 0.46));
    // Steps down one pixel at a time until the word fits, stopping at 6 even if it still does not
    // fit.
    for (; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(name) <= textArea.width()) break;
    }
    // Needed because the loop can end at 6 with the font still set to 7 from the last pass.
    font.setPixelSize(pixels);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, name);
    return pixmap;
}

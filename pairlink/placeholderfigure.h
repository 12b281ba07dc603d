#pragma once

class QPainter;
class QPixmap;
class QRect;

// The figure the control shows where its host places it: the bounds filled white, and an ellipse
// touching their four sides drawn with the painter's current pen and brush.
void paintPlaceholder(QPainter& painter, const QRect& bounds);

// The module's icon: the same figure, black on white.
QPixmap placeholderIcon();

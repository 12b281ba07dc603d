#pragma once

#include <QPixmap>
#include <QSize>

// The Tillcast brand mark, drawn to any size so it stays sharp on every window.
QPixmap brandLogo(QSize size);

#pragma once

#include <QRect>

// The dialogs are laid out in dialog units of MS Sans Serif 8 pt, as dialog templates are. That
// font's base units at 96 dots per inch are 6 by 13 pixels; a horizontal dialog unit is a quarter
// of the first, a vertical one an eighth of the second.
QRect dialogUnitsToPixels(int x, int y, int width, int height);

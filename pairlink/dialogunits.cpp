/*
 * Converts dialog units to pixels, rounding each value to the nearest pixel. For example, a width
 * of 50 units gives 75 pixels, and a height of 14 units gives lround(22.75) = 23.
 */
#include "dialogunits.h"

#include <cmath>

namespace {

constexpr double kPixelsPerUnitX = 6.0 / 4.0;
constexpr double kPixelsPerUnitY = 13.0 / 8.0;

int toPixels(int units, double pixelsPerUnit) {
    return static_cast<int>(std::lround(units * pixelsPerUnit));
}

}  // namespace

QRect dialogUnitsToPixels(int x, int y, int width, int height) {
    return QRect(toPixels(x, kPixelsPerUnitX), toPixels(y, kPixelsPerUnitY),
                 toPixels(width, kPixelsPerUnitX), toPixels(height, kPixelsPerUnitY));
}

// Dialog units of the wizard window, turned into pixels with the dialog base units.
//
// The client area is 240 x 150 units. A horizontal unit is a quarter of baseUnitX, a vertical
// one an eighth of baseUnitY. The product and the quotient are each kept to 16 signed bits, the
// width of the window metrics: a product beyond 32767 wraps, and the division truncates toward
// zero.
#pragma once

#include <stdint.h>

#include "common/globals.h"

/* Pixels of n horizontal dialog units. */
inline int16_t DialogX(int16_t n) {
    return static_cast<int16_t>(static_cast<int16_t>(n * baseUnitX) / 4);
}

/* Pixels of n vertical dialog units. */
inline int16_t DialogY(int16_t n) {
    return static_cast<int16_t>(static_cast<int16_t>(n * baseUnitY) / 8);
}

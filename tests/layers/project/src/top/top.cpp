/*
 * Defines Top() as the constant 1, which Base() builds on.
 */
#include "top/top.h"

int Top() {
    return 1;
}

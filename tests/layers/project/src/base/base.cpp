/*
 * Builds on the top layer: Base() returns Top() plus one, so 2.
 */
#include "top/top.h"

int Base() {
    return Top() + 1;
}

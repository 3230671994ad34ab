/*
 * Defines one program-wide 32-bit integer that starts at zero.
 */
#include "app/EstimatePCI.h"

int32_t EstimatePCI = 0;

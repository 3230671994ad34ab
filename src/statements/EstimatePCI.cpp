/*
 * Starts at 0, so nothing is refused until it is set.
 */
#include "statements/EstimatePCI.h"

int32_t EstimatePCI = 0;

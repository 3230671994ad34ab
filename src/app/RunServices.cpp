/*
 * Defines the program's one table of service slots, initially empty.
 */
#include "app/RunServices.h"

RunServicesC RunServices;

#pragma once
// Whether the run observes PCI regulations (option "-PCI"): functions that would reach outside the
// program's own files, such as running programs from Calc, are refused. 0 otherwise.
#include <cstdint>

extern int32_t EstimatePCI;

#pragma once
// The locale a Calc function names: an empty name stands for the default locale; a name that no
// configured locale bears ends the run with -4001.
#include "core/StringC.h"

class ILocale;

const ILocale& calcLocale(const StringC& name);

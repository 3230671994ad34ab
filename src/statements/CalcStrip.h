#pragma once
// Removing blanks (the blank itself only, not tabs or line ends) at both ends of a Calc argument,
// the first step of most functions that take names.
#include "core/StringC.h"

inline StringC& stripCalcBlanks(StringC& s)
{
    int end = s.length();
    while (end > 0 && s[end - 1] == u' ')
        --end;
    if (end < s.length())
        s.remove(end, s.length() - end);
    int start = 0;
    while (start < s.length() && s[start] == u' ')
        ++start;
    return s.remove(0, start);
}

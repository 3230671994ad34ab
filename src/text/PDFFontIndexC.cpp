/*
 * Grows when a handle is stored but not when one is read, so reading an unknown index leaves the
 * list unchanged.
 */
#include "text/PDFFontIndexC.h"

int PDFFontIndexC::getPDFlibID(int fontIndex) const
{
    if (fontIndex < 0 || fontIndex >= count())
        return -1;
    return (*this)[fontIndex].handle;
}

void PDFFontIndexC::setPDFlibID(int fontIndex, int handle)
{
    if (fontIndex < 0)
        return;
    while (count() <= fontIndex)
        AddNew();
    (*this)[fontIndex].handle = handle;
}

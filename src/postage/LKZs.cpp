/*
 * Defines the three global lists and the insertion that looks a code up before allocating.
 */
#include "postage/LKZs.h"

#include <memory>

LKZs GlDeutschlandLKZs;
LKZs GlEULKZs;
LKZs GlEuropaLKZs;

bool LKZs::addCode(const StringC& code, const StringC& country)
{
    if (holds(code))
        return false;
    AddAsPointer(std::make_unique<LKZTuple>(LKZTuple{code, country}));
    return true;
}

/*
 * Checks that a letter collector has an id and finds collectors by a linear search, in which the
 * first of several equal ids wins.
 */
#include "postage/BriefPostSammlerC.h"

#include "core/EventLogC.h"

BriefPostSammlersC GlBriefPostSammlers;

bool BriefPostSammlerC::isOK() const
{
    if (SammlerID.is_used())
        return true;
    SysLog.Error(StringC(u"SammlerID ist nicht gesetzt"), StringC(), StringC(), StringC(), StringC());
    return false;
}

int BriefPostSammlersC::FindSammler(const StringC& id) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].SammlerID == id)
            return i;
    return -1;
}

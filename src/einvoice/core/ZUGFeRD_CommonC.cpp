/*
 * Refills the kept search paths; emptying them first makes a second call replace, not append.
 */
#include "einvoice/core/ZUGFeRD_CommonC.h"

void ZUGFeRD_CommonC::setPathes(ListT<StringC>& pathes)
{
    pathes_.Flush();
    for (int i = 0; i < pathes.count(); ++i)
        pathes_.Add(pathes[i]);
}

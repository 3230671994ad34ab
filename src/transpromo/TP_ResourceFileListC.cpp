#include "transpromo/TP_ResourceFileListC.h"

TP_ResourceFileListC GlTP_ResourceFileList;

const TP_ResourceC& TP_ResourceFileListC::getResource(int index) const
{
    static const TP_ResourceC none;
    if (index < 0 || index >= resources_.count())
        return none;
    return resources_[index];
}

int TP_ResourceFileListC::addResource(const StringC& identifier)
{
    resources_.AddNew().identifier = identifier;
    return resources_.count() - 1;
}

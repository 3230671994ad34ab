/*
 * Reports prototypes that were not found and tidies an element's direct level, leaving deeper text
 * to the children's own reading.
 */
#include "xfa/elements/ProtoUse.h"

#include "core/EventLogC.h"

void reportMissingPrototype(const char16_t* english, const char16_t* german, const StringC& id)
{
    SysLog.Error2NotRepeat(32, StringC(english), StringC(german), id, StringC(), StringC(), StringC());
}

#include "core/XML_Bit.h"

void tidyElement(XML_Bit& element)
{
    element.KillFillTextBits(false);
    element.KillPI(false);
}

#include "statements/CalcLocale.h"

#include "core/EventLogC.h"
#include "statements/ILocale.h"
#include "statements/ILocales.h"

const ILocale& calcLocale(const StringC& name)
{
    if (pGlLocales == nullptr) {
        // Before the program has created its locale table no name is known, not even the default's.
        SysLog.Exit2(-4001, StringC(u"unkown locale name '%1%'"), StringC(u"unbekannte Locale-Einstellung '%1%'"),
                     name, StringC(), StringC(), StringC());
    }
    return pGlLocales->findLocale(name.is_used() ? name : pGlLocales->GetDefaultLocale());
}

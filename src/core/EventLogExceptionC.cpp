/*
 * Builds the exception's message once, at construction, from a bilingual template and four
 * arguments.
 */
#include "core/EventLogExceptionC.h"

#include "core/EventLogC.h"

// English is the fallback whenever SysLog does not report German.
EventLogExceptionC::EventLogExceptionC(int number, const StringC& english, const StringC& german,
                                       const StringC& a1, const StringC& a2, const StringC& a3, const StringC& a4)
    : message_(EventLogC::substitute(SysLog.isLanguageGER() ? german : english, a1, a2, a3, a4)), number_(number)
{
}

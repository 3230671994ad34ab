/*
 * Owns the run's one locale table in a file-local pointer and shares it with the rest of the
 * program through the raw pointer pGlLocales.
 */
#include "text/locales/LocalesSetup.h"

#include <memory>

#include "config/ApplicationIni.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "text/locales/LocalesC.h"
#include "text/locales/NumericPatternC.h"

namespace {

// The one table of the run, from the start to the end of the process.
std::unique_ptr<LocalesC> programLocales;

void readLocalesObject(LineReaderC& reader)
{
    // InstallLocales registers this reader after setting pGlLocales, and RemoveLocales withdraws
    // it before clearing the pointer, so there is no null test.
    pGlLocales->read(reader);
}

} // namespace

void InstallLocales()
{
    programLocales = CreateLocales();
    pGlLocales = programLocales.get();
    LocalesIniReader = &readLocalesObject;
}

void SetLocalesLanguage()
{
    if (pGlLocales == nullptr)
        return;
    if (SysLog.isLanguageGER())
        pGlLocales->setLanguageGER();
    else
        pGlLocales->setLanguageENG();
}

void RemoveLocales()
{
    // The hook and the shared pointer go first, so neither leads to a destroyed table.
    LocalesIniReader = nullptr;
    pGlLocales = nullptr;
    programLocales.reset();
    NumericPatterns.reset();
}

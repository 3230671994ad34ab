/*
 * Builds the exceptions of the picture operations, each a code with a ready text. of() asks
 * getLocaleErrorText for the text, which takes the German or English column of a fixed table as
 * pGlLocales says at that moment and then fills in the placeholders. A later change of language
 * leaves an exception already built as it was.
 */
#include "text/locales/LocaleException.h"

#include "statements/ILocales.h"

namespace {

struct LocaleErrorText
{
    int32_t code;
    const char16_t* english;
    const char16_t* german;
};

// Log scanners and callers match these texts exactly, spelling included.
constexpr LocaleErrorText kLocaleErrorTexts[] = {
    {LocaleException::NotIsoDateTime, u"value can not be formatted because it's not an ISO Date/Time format",
     u"Wert kann nicht formatiert werden, da kein ISO Datum/Zeit Format"},
    {LocaleException::InvalidPattern, u"the pattern '%1%' is not valid",
     u"Das Muster '%1%' ist nicht gueltig"},
    {LocaleException::InvalidNumber, u"invalid numeric value", u"Der numerische Wert ist nicht gueltig"},
    {LocaleException::InputDoesNotFit, u"input value don't fit the pattern '%1%'",
     u"Der gelesene Wert passt nicht zum Muster '%1%'"},
    {LocaleException::OutputDoesNotFit, u"output value don't fit the pattern '%1%'",
     u"Der zu schreibende Wert passt nicht zum Muster '%1%'"},
};

} // namespace

LocaleException::LocaleException(int32_t code, const char* message) : errnum_(code)
{
    errmsg_.set(message);
}

StringC LocaleException::getLocaleErrorText(int32_t code, const StringC& a1, const StringC& a2,
                                            const StringC& a3, const StringC& a4)
{
    // Before InstallLocales and after RemoveLocales there is no table to ask; any language but 0
    // counts as German.
    const bool german = pGlLocales != nullptr && pGlLocales->GetLanguage() != 0;
    StringC text;
    // The codes in the table are distinct, so at most one row sets the text.
    for (const LocaleErrorText& row : kLocaleErrorTexts)
        if (row.code == code)
            text = german ? row.german : row.english;
    // A text without placeholders, such as that of NotIsoDateTime, keeps its wording whatever
    // arguments are passed.
    text.replace_all(StringC(u"%1%"), a1);
    text.replace_all(StringC(u"%2%"), a2);
    text.replace_all(StringC(u"%3%"), a3);
    text.replace_all(StringC(u"%4%"), a4);
    return text;
}

LocaleException LocaleException::of(int32_t code, const StringC& a1)
{
    return LocaleException(code, getLocaleErrorText(code, a1));
}

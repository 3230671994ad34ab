/*
 * Finishes the error texts in both languages while the exception is built, so a catcher needs
 * neither the table nor the arguments. Table errors are looked up by their enum value and go
 * through the general constructor, which fills the placeholders; file errors get their texts
 * afterwards, past that filling.
 */
#include "einvoice/core/ZUGFeRD_ExceptionC.h"

#include <array>

namespace {

StringC filled(const StringC& text, const std::array<const StringC*, 6>& arguments)
{
    static const std::array<StringC, 6> placeholders = {StringC(u"%1%"), StringC(u"%2%"), StringC(u"%3%"),
                                                        StringC(u"%4%"), StringC(u"%5%"), StringC(u"%6%")};
    // The order of the steps shows in the result: '%1% in %2%' with p1 '%2%' and p2 'x' first
    // becomes '%2% in %2%' and then 'x in x'.
    StringC result = text;
    for (size_t i = 0; i < placeholders.size(); ++i)
        result.replace_all(placeholders[i], *arguments[i]);
    return result;
}

} // namespace

ZUGFeRD_ExceptionC::ZUGFeRD_ExceptionC(int number, const StringC& english, const StringC& german,
                                       const StringC& p1, const StringC& p2, const StringC& p3,
                                       const StringC& p4, const StringC& p5, const StringC& p6)
    : english_(filled(english, {&p1, &p2, &p3, &p4, &p5, &p6})),
      german_(filled(german, {&p1, &p2, &p3, &p4, &p5, &p6})), number_(number)
{
}

ZUGFeRD_ExceptionC::ZUGFeRD_ExceptionC(EInvoiceError error, const StringC& p1, const StringC& p2,
                                       const StringC& p3, const StringC& p4, const StringC& p5,
                                       const StringC& p6)
    : ZUGFeRD_ExceptionC(EInvoiceErrorTextOf(error).number, StringC(EInvoiceErrorTextOf(error).english),
                         StringC(EInvoiceErrorTextOf(error).german), p1, p2, p3, p4, p5, p6)
{
}

ZUGFeRD_ExceptionC ZUGFeRD_ExceptionC::fileError(EInvoiceError error, const StringC& fileName)
{
    const EInvoiceErrorText& row = EInvoiceErrorTextOf(error);
    // The row's text has to end exactly where the file name begins; only the closing quote is
    // added here.
    const StringC english = StringC(row.english) + fileName + u"'";
    const StringC german = StringC(row.german) + fileName + u"'";
    // Built with no placeholder left to fill, so the name stays as it is.
    ZUGFeRD_ExceptionC exception(row.number, StringC(), StringC());
    exception.english_ = english;
    exception.german_ = german;
    return exception;
}

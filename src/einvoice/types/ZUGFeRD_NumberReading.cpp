/*
 * Reads a number text through the document's locale and turns every failure into the library's own
 * exception. A refusal by the locale carries the locale's message, other failures go without one.
 * Separately, it formats a value without needless fraction zeros.
 */
#include "einvoice/types/ZUGFeRD_NumberReading.h"

#include "einvoice/core/IZUGFeRD_Document.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"
#include "statements/ILocale.h"
#include "statements/ILocaleException.h"

#include <exception>

namespace {

[[noreturn]] void refused(const ZUGFeRD_NumberReadRequest& request, const StringC& localeName,
                          const StringC& localeError)
{
    const StringC picture(request.picture);
    // The measure variant of the error carries no element path; the other one adds it as the last
    // argument.
    if (request.messages == ZUGFeRD_NumberMessages::Measure)
        throw ZUGFeRD_ExceptionC(EInvoiceError::MeasureValueWithDetail, request.text, picture, localeName,
                                 localeError);
    throw ZUGFeRD_ExceptionC(EInvoiceError::PictureValueWithDetail, request.text, picture, localeName,
                             localeError, request.elementPath);
}

[[noreturn]] void failed(const ZUGFeRD_NumberReadRequest& request, const StringC& localeName)
{
    const StringC picture(request.picture);
    if (request.messages == ZUGFeRD_NumberMessages::Measure)
        throw ZUGFeRD_ExceptionC(EInvoiceError::MeasureValue, request.text, picture, localeName);
    throw ZUGFeRD_ExceptionC(EInvoiceError::PictureValue, request.text, picture, localeName,
                             request.elementPath);
}

} // namespace

DecimalFloat ZUGFeRD_ReadNumber(const ZUGFeRD_NumberReadRequest& request, StringC& unit)
{
    const ILocale* locale = request.document != nullptr ? request.document->getLocale() : nullptr;
    // Without a document or a locale no picture can be applied, so the read fails with an empty
    // locale name.
    if (locale == nullptr)
        failed(request, StringC());
    try {
        return locale->getNumberInput(request.trimmed, StringC(request.picture), unit, /*throwErrors=*/true);
    } catch (const ILocaleException& error) {
        // Both helpers are [[noreturn]], which is why the handlers need no return value.
        refused(request, locale->GetHashName(), error.get_errmsg());
    } catch (const std::exception&) {
        // Any other failure of the reading (memory, a number the decimal type cannot hold) is
        // reported without the locale's text, which there is none of.
        failed(request, locale->GetHashName());
    }
}

StringC ZUGFeRD_ShortNumberText(long double value)
{
    StringC text(value);
    // Only zeros behind a decimal point may go; without this test '100' would shrink to '1'.
    if (text.contains(u'.')) {
        int end = text.length();
        while (end > 0 && text[end - 1] == u'0')
            --end;
        // From '7.500000' the loop leaves '7.5'. From '19.000000' it leaves '19.', and this step
        // takes the point off as well.
        if (end > 0 && text[end - 1] == u'.')
            --end;
        text.remove(end, text.length() - end);
    }
    return text;
}

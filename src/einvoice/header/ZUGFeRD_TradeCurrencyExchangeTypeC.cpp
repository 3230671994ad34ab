/*
 * Turns a currency exchange into XML, with its rate as a plain decimal number wherever the text
 * can be read as one. The aggregate itself only supplies a row table through rows(), which its
 * routed base class works from. The rate interprets its text at writing time, so what was stored
 * stays as given.
 */
#include "einvoice/header/ZUGFeRD_TradeCurrencyExchangeTypeC.h"

#include "core/EventLogC.h"
#include "einvoice/core/EInvoiceXmlText.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"
#include "einvoice/types/ZUGFeRD_NumberReading.h"

#include <array>

XML_Bit* ZUGFeRD_ConversionRateC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                           IZUGFeRD_Document* document, bool mandatory)
{
    if (!mandatory && !isUsed())
        return nullptr;
    StringC trimmed = get();
    trimmed.trim();
    // A text with nothing left after trimming skips the number reading and goes straight to the
    // base class writer.
    if (trimmed.is_used()) {
        // Only ZUGFeRD_ExceptionC leads to the fallback; another kind of exception leaves the
        // method.
        try {
            StringC unit;
            const DecimalFloat rate = ZUGFeRD_ReadNumber(
                {document, get(), trimmed, kNumberPicture, getPath(), ZUGFeRD_NumberMessages::Element}, unit);
            return ZUGFeRD_AppendElement(parent, elementName, rate.toString());
        } catch (const ZUGFeRD_ExceptionC&) {
            // Not a number: written as given, below.
        }
    }
    // A mandatory rate that was not set also gets here, and isUsed() keeps it from being logged.
    // The flag belongs to the object and is not reset here, so writing the same rate again stays
    // quiet.
    if (!warned_ && isUsed()) {
        warned_ = true;
        SysLog.Warn2(StringC(u"conversion rate '%1%' in '%2%' is no decimal number"),
                     StringC(u"Umrechnungskurs '%1%' in '%2%' ist keine Dezimalzahl"), get(), getPath(),
                     StringC(), StringC());
    }
    return ZUGFeRD_TextTypeC::toXMLBit(parent, elementName, document, mandatory);
}

ZUGFeRD_TradeCurrencyExchangeTypeC::ZUGFeRD_TradeCurrencyExchangeTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), sourceCurrencyCode(document), targetCurrencyCode(document),
      conversionRate(document), conversionRateDateTime(document, ZUGFeRD_DateTimeTypeC::DateTimeString)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeCurrencyExchangeTypeC>, 4>&
ZUGFeRD_TradeCurrencyExchangeTypeC::rows()
{
    using X = ZUGFeRD_TradeCurrencyExchangeTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<X>, 4> kRows = {
        ZUGFeRD_Route<X, &X::sourceCurrencyCode>(u"SOURCECURRENCYCODE", u"", u"SourceCurrencyCode", 0, true),
        ZUGFeRD_Route<X, &X::targetCurrencyCode>(u"TARGETCURRENCYCODE", u"", u"TargetCurrencyCode", 1, false),
        ZUGFeRD_Route<X, &X::conversionRate>(u"CONVERSIONRATE", u"", u"ConversionRate", 2, false),
        ZUGFeRD_Route<X, &X::conversionRateDateTime>(u"CONVERSIONRATEDATETIME", u"",
                                                     u"ConversionRateDateTime", 3, false),
    };
    return kRows;
}

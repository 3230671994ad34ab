// Number and date texts of e-invoice leaves, as Calc hands them over from document data. The first
// byte picks the locale (decimal comma or point) and the format code of the date text form; the
// rest (one character per byte) is given to every number and date leaf, whole and split at its
// first line feed into two values, and the leaves are then written. A text a leaf cannot read
// answers with an e-invoice error; any other exception is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/XML_Bit.h"
#include "einvoice/TestInvoiceDocument.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"
#include "text/locales/LocalesC.h"

namespace {

constexpr int kFormatCodes[] = {0, 2, 3, 101, 102, 104};

template <class Call> void tolerated(Call&& call)
{
    try {
        call();
    } catch (const ZUGFeRD_ExceptionC&) {
    }
}

ListT<StringC> valuesOf(const std::u16string& text)
{
    ListT<StringC> values;
    const size_t split = text.find(u'\n');
    if (split == std::u16string::npos) {
        values.Add(StringC(text));
    } else {
        values.Add(StringC(text.substr(0, split)));
        values.Add(StringC(text.substr(split + 1)));
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const std::u16string text(data + 1, data + size);
    fuzz::runInput([&] {
        static LocalesC locales;
        TestInvoiceDocument document;
        document.locale = &locales.findLocale(StringC((selector & 1) != 0 ? u"de_DE" : u"en_US"));
        ZUGFeRD_URLsC path;
        path.set(StringC(u"Leaf"));
        const ListT<StringC> values = valuesOf(text);
        ListT<StringC> whole;
        whole.Add(StringC(text));
        const ListT<StringC>* givens[] = {&whole, &values};

        ZUGFeRD_AmountTypeC amount(&document);
        ZUGFeRD_NumericTypeC numeric(&document);
        ZUGFeRD_PercentTypeC percent(&document);
        ZUGFeRD_QuantityTypeC quantity(&document);
        ZUGFeRD_MeasureTypeC measure(&document);
        ZUGFeRD_DateTimeTypeC date(&document, ZUGFeRD_DateTimeTypeC::DateTimeString);
        ZUGFeRD_DateMandatoryDateTimeTypeC mandatoryDate(&document);
        for (const ListT<StringC>* given : givens) {
            tolerated([&] { amount.set(path, *given, StringC(), StringC(), -1); });
            tolerated([&] { numeric.set(path, *given, StringC(), StringC(), -1); });
            tolerated([&] { percent.set(path, *given, StringC(), StringC(), -1); });
            tolerated([&] { quantity.set(path, *given, StringC(), StringC(), -1); });
            tolerated([&] { measure.set(path, *given, StringC(), StringC(), -1); });
            tolerated([&] { date.set(path, *given, StringC(), StringC(), -1); });
            tolerated([&] { mandatoryDate.set(path, *given, StringC(), StringC(), -1); });
        }
        tolerated([&] { date.set(StringC(text), kFormatCodes[(selector >> 1) % std::size(kFormatCodes)]); });

        XML_Bit parent(u"ram:Holder", u"");
        amount.toXMLBit(parent, StringC(u"ram:TaxTotalAmount"), &document, true, true);
        numeric.toXMLBit(parent, StringC(u"ram:SequenceNumeric"), &document, true);
        percent.toXMLBit(parent, StringC(u"ram:RateApplicablePercent"), &document, true);
        quantity.toXMLBit(parent, StringC(u"ram:BilledQuantity"), &document, true, (selector >> 4) % 8);
        measure.toXMLBit(parent, StringC(u"ram:ValueMeasure"), &document, true);
        date.toXMLBit(parent, StringC(u"ram:IssueDateTime"), true);
        mandatoryDate.toXMLBit(parent, StringC(u"ram:IssueDateTime"), &document, true);
        (void)parent.to_String(0).toStdUtf8String();
        (void)quantity.getRounded(12, true);
        (void)amount.hasValue();
    });
    return 0;
}

// Free address texts of e-invoice trade addresses: the input (one character per byte, or UTF-16
// when its first byte is 0xFF) is split into country, postcode, city and address lines, with and
// without the third address line. Every field is a part of the input, so none may be longer. The
// same text then goes as the one value to a trade address, which either takes it or refuses it
// with an e-invoice error and keeps what it held.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "einvoice/TestInvoiceDocument.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"
#include "einvoice/core/ZUGFeRD_RecompileAddress.h"
#include "einvoice/header/ZUGFeRD_TradeAddressTypeC.h"

namespace {

StringC textOf(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    if (size > 0 && data[0] == 0xFF) {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    } else {
        text.assign(data, data + size);
    }
    return StringC(text);
}

void setAddress(const StringC& text)
{
    TestInvoiceDocument document;
    ZUGFeRD_TradeAddressTypeC address(&document);
    ZUGFeRD_URLsC path;
    path.set(StringC(u"PostalTradeAddress"));
    ListT<StringC> earlier;
    for (const char16_t* value : {u"Alt", u"", u"", u"1", u"Ort", u"DE"})
        earlier.Add(StringC(value));
    address.set(path, earlier, StringC(u"Party"), StringC(u"PostalTradeAddress"), -1);
    ListT<StringC> values;
    values.Add(text);
    try {
        address.set(path, values, StringC(), StringC(), -1);
    } catch (const ZUGFeRD_ExceptionC& error) {
        if (error.getErrorNo() != -5663 || address.getLineOne() != u"Alt" || address.getCity() != u"Ort")
            __builtin_trap();
        return;
    }
    if (address.getLineOne().is_null() || address.getPostcode().is_null() || address.getCity().is_null())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StringC text = textOf(data, size);
    fuzz::runInput([&] {
        for (bool threeLines : {true, false}) {
            StringC country, postcode, city, one, two, three;
            const bool complete =
                ZUGFeRD_RecompileAddress(text, country, postcode, city, one, two, three, threeLines);
            for (const StringC* field : {&country, &postcode, &city, &one, &two, &three}) {
                if (field->length() > text.length())
                    __builtin_trap();
            }
            if (complete && (one.is_null() || postcode.is_null() || city.is_null()))
                __builtin_trap();
            if (!threeLines && three.is_used())
                __builtin_trap();
        }
        setAddress(text);
    });
    return 0;
}

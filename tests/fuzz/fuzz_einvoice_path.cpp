// E-invoice element paths, as Calc hands them over from document data: the input (one character
// per byte, or UTF-16 when its first byte is 0xFF) is parsed as a path and, when it parses, routed
// through a small element tree with one value. Refused paths answer with an e-invoice error; every
// parsed component must have a name and an index within the list bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "einvoice/TestAggregates.h"
#include "einvoice/TestInvoiceDocument.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"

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

void checkComponents(const ZUGFeRD_URLsC& path)
{
    for (int i = 0; i < path.count(); ++i) {
        if (path[i].nameUpper.is_null() || path[i].index < 0 ||
            path[i].index >= ZUGFeRD_URLsC::kMaxListEntries)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StringC text = textOf(data, size);
    fuzz::runInput([&] {
        ZUGFeRD_URLsC path;
        try {
            path.set(text);
        } catch (const ZUGFeRD_ExceptionC&) {
            checkComponents(path);
            return;
        }
        checkComponents(path);
        if (path.count() == 0)
            __builtin_trap();
        TestInvoiceDocument document;
        TestHeaderC header(&document);
        ListT<StringC> values;
        values.Add(text);
        try {
            header.set(path, values, StringC(u"CrossIndustryInvoice"), StringC(), -1);
            header.set(path, ListT<StringC>(), StringC(), StringC(), -1);
        } catch (const ZUGFeRD_ExceptionC&) {
        }
        XML_Bit parent;
        header.toXMLBit(parent, StringC(u"ram:Header"), &document, true);
        (void)BuildPath(header.getPath(), path[0].name, path[path.count() - 1].name, path[0].index);
        (void)CompareTagName(path[0].name, path[path.count() - 1].name);
    });
    return 0;
}

// Free address texts of e-invoice trade addresses: the input (one character per byte, or UTF-16
// when its first byte is 0xFF) is split into country, postcode, city and address lines, with and
// without the third address line. Every field is a part of the input, so none may be longer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "einvoice/core/ZUGFeRD_RecompileAddress.h"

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
    });
    return 0;
}

// Kit option lists: the input (one character per byte, or UTF-16 when it says so by its first byte)
// is parsed, and every value is asked for as each kind a kit operation asks for. A refused text
// answers with the kit's error, which the kit's callers report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/OptionList.h"

namespace {

std::u16string textOf(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    if (size > 0 && data[0] == 0xFF) {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    } else {
        text.assign(data, data + size);
    }
    return text;
}

void askEveryKind(const pdfkit::OptionList& list, int depth)
{
    for (const auto& entry : list.entries()) {
        try {
            (void)list.number(entry.key);
        } catch (const pdfkit::KitError&) {
        }
        try {
            (void)list.boolean(entry.key);
        } catch (const pdfkit::KitError&) {
        }
        (void)list.words(entry.key);
        if (depth < 8) {
            try {
                const auto inner = list.list(entry.key);
                if (inner)
                    askEveryKind(*inner, depth + 1);
            } catch (const pdfkit::KitError&) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = textOf(data, size);
    fuzz::runInput([&] {
        try {
            askEveryKind(pdfkit::OptionList::parse(text), 0);
        } catch (const pdfkit::KitError&) {
        }
        try {
            (void)pdfkit::OptionList::splitWords(text);
        } catch (const pdfkit::KitError&) {
        }
    });
    return 0;
}

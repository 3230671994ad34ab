/*
 * Turns a text into a yes/no value and writes it as a nested element. Texts from a path and from
 * direct callers both pass through set(text), which normalises the word, looks it up in the two
 * word lists and marks the indicator used. Output depends on the used flag and not on the value,
 * so a "false" that was given is still written.
 */
#include "einvoice/types/ZUGFeRD_IndicatorTypeC.h"

#include "core/XML_Bit.h"
#include "einvoice/core/EInvoiceXmlText.h"

#include <array>
#include <string_view>

namespace {

// The indicator's own truth words. Calc's wider vocabulary ("JA" among it) is not the indicator's:
// a text outside both lists keeps the value.
constexpr std::array<std::u16string_view, 4> kTrueWords = {u"TRUE", u"X", u"YES", u"1"};
constexpr std::array<std::u16string_view, 3> kFalseWords = {u"FALSE", u"NO", u"0"};

template <size_t N> bool isOneOf(std::u16string_view word, const std::array<std::u16string_view, N>& words)
{
    for (std::u16string_view candidate : words) {
        if (word == candidate)
            return true;
    }
    return false;
}

// Blanks around the word and its case do not matter: ' yes ' becomes 'YES' and is found among the
// true words. The word lists must therefore stay in upper case.
StringC truthWordOf(const StringC& text)
{
    StringC word = text;
    word.trim();
    word.to_upper();
    return word;
}

} // namespace

int ZUGFeRD_IndicatorTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                                const StringC& name, int index)
{
    auto takeIndicatorChild = [this](const StringC& component, const ListT<StringC>& given) {
        if (component != u"INDICATOR")
            return false;
        // Without a value the component is still accepted, but the indicator stays as it was.
        if (given.count() > 0)
            set(given[0]);
        return true;
    };
    return setAsLeafWithComponents(path, values, parentPath, name, index, u"IndicatorType",
                                   takeIndicatorChild,
                                   [this](const ListT<StringC>& given) { set(given[0]); });
}

void ZUGFeRD_IndicatorTypeC::set(const StringC& text)
{
    const StringC word = truthWordOf(text);
    if (isOneOf(word.view(), kTrueWords))
        value_ = true;
    else if (isOneOf(word.view(), kFalseWords))
        value_ = false;
    // Set for unknown words too: 'maybe' on a fresh indicator leaves the value false, and it is
    // then written as "false".
    used_ = true;
}

bool ZUGFeRD_IndicatorTypeC::isTruthValue(const StringC& text)
{
    const StringC word = truthWordOf(text);
    return isOneOf(word.view(), kTrueWords) || isOneOf(word.view(), kFalseWords);
}

void ZUGFeRD_IndicatorTypeC::flush()
{
    value_ = false;
    used_ = false;
}

void ZUGFeRD_IndicatorTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_IndicatorTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                          bool mandatory)
{
    if (!mandatory && !used_)
        return nullptr;
    XML_Bit* node = ZUGFeRD_AppendElement(parent, elementName, StringC());
    // The outer element has no text of its own; the value sits in the child.
    ZUGFeRD_AppendElement(*node, StringC(u"udt:Indicator"), StringC(value_ ? u"true" : u"false"));
    return node;
}

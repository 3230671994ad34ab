// The escaping tables of the XML writers. Each table row maps one UTF-16 unit to its replacement;
// a unit without a row is copied as it is.
#include "core/XML_Escape.h"

#include "core/BytestringC.h"
#include "core/StringC.h"
#include "core/XmlCharacters.h"
#include "core/XmlNames.h"

#include <array>
#include <span>
#include <stdexcept>

namespace {

struct Replacement {
    char16_t unit;
    const char16_t* text;
};

constexpr std::array textReplacements{
    Replacement{u'&', u"&amp;"},  Replacement{u'<', u"&lt;"},   Replacement{u'>', u"&gt;"},
    Replacement{u'"', u"&quot;"}, Replacement{u'\'', u"&apos;"}, Replacement{u'@', u"&#x40;"},
};

// Character references keep tabs, line ends and quotes of a value through a round trip: an XML
// reader normalises raw tabs and line ends in attribute values to blanks.
constexpr std::array attributeValueReplacements{
    Replacement{u'&', u"&amp;"},   Replacement{u'"', u"&#x22;"},  Replacement{u'<', u"&#x3C;"},
    Replacement{u'>', u"&#x3E;"},  Replacement{u'\r', u"&#x0D;"}, Replacement{u'\n', u"&#x0A;"},
    Replacement{u'\t', u"&#x09;"},
};

const char16_t* replacementOf(std::span<const Replacement> table, char16_t unit)
{
    for (const Replacement& row : table)
        if (row.unit == unit)
            return row.text;
    return nullptr;
}

// Characters XML cannot hold become blanks before the table is asked: no table row can give them
// a form a reader accepts.
void appendReplaced(std::u16string& out, const StringC& text, std::span<const Replacement> table)
{
    XmlAppendHoldable(out, text, [table](std::u16string& to, char16_t unit) {
        if (const char16_t* replacement = replacementOf(table, unit))
            to += replacement;
        else
            to += unit;
    });
}

} // namespace

namespace xml_escape {

void appendText(std::u16string& out, const StringC& text)
{
    appendReplaced(out, text, textReplacements);
}

// Names have no escaped form: a name that is no XML name is written as one (core/XmlNames.h).
void appendName(std::u16string& out, const StringC& name)
{
    if (IsXmlQName(name))
        out.append(name.view());
    else
        out.append(XmlQNameForWriting(name).view());
}

void appendAttributeValue(std::u16string& out, const StringC& value)
{
    appendReplaced(out, value, attributeValueReplacements);
}

void appendUnescaped(std::u16string& out, const StringC& text)
{
    XmlAppendHoldable(out, text, [](std::u16string& to, char16_t unit) { to += unit; });
}

void encodeUtf8(BytestringC& out, const StringC& text)
{
    out.encodeUTF8Replacing(text, false);
}

} // namespace xml_escape

// MATERIALEXCHANGESET objects: the set, its exchanges and their IN and OUT blocks share one line form
// (a keyword and the trimmed rest of the line as its value, which may hold blanks), so one block loop
// serves all four and each block only says which keywords it knows.
#include "config/MaterialExchangeSetC.h"

#include <memory>
#include <string_view>

#include "config/ConfigFailures.h"
#include "config/KeywordTable.h"
#include "core/LineReaderC.h"

MaterialExchangeSetsC GlMaterialExchangeSets;

namespace {

// One line of any of the four blocks.
struct BlockLine
{
    StringC keyword;  // first word, upper-cased
    StringC value;    // the rest after the keyword and one separator, trimmed
    StringC position; // the reader's position text at this line
};

// The failure texts of one kind of block.
struct BlockTexts
{
    char16_t const* unexpectedKeyword;
    char16_t const* unexpectedKeywordGerman;
    char16_t const* unexpectedEnd;
    char16_t const* unexpectedEndGerman;
};

constexpr BlockTexts kSetTexts = {
    u"unexpected key word '%1%' in MaterialExchangeSet object '%3%' at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im MaterialExchangeSet-Objekt '%3%' auf Zeile %2%",
    u"unexpected end of MaterialExchangeSet object at line %1%",
    u"Unerwartetes Ende des MaterialExchangeSet-Objektes auf Zeile %1%",
};
constexpr BlockTexts kExchangeTexts = {
    u"unexpected key word '%1%' in MaterialExchange object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im MaterialExchange-Objekt auf Zeile %2%",
    u"unexpected end of MaterialExchange object at line %1%",
    u"Unerwartetes Ende des MaterialExchange-Objektes auf Zeile %1%",
};
constexpr BlockTexts kInTexts = {
    u"unexpected key word '%1%' in MaterialExchange/In object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im MaterialExchange/In-Objekt auf Zeile %2%",
    u"unexpected end of MaterialExchange/In object at line %1%",
    u"Unerwartetes Ende des MaterialExchange/In-Objektes auf Zeile %1%",
};
constexpr BlockTexts kOutTexts = {
    u"unexpected key word '%1%' in MaterialExchange/Out object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im MaterialExchange/Out-Objekt auf Zeile %2%",
    u"unexpected end of MaterialExchange/Out object at line %1%",
    u"Unerwartetes Ende des MaterialExchange/Out-Objektes auf Zeile %1%",
};

using M = MaterialExchangeC;

struct InRow
{
    std::u16string_view keyword;
    FieldOrValue M::*setting;
};
constexpr InRow kInKeywords[] = {
    {u"MATERIALID", &M::inMaterialId},     {u"PAPERTYPE", &M::inPaperType}, {u"INTRAY", &M::inInTray},
    {u"MATERIALTYPE", &M::inMaterialType}, {u"TYPE", &M::inMaterialType},
};

struct OutRow
{
    std::u16string_view keyword;
    FieldOrValue M::*setting;
    bool M::*given;
};
constexpr OutRow kOutKeywords[] = {
    {u"PAPERTYPE", &M::outPaperType, &M::outPaperTypeGiven},
    {u"INTRAY", &M::outInTray, &M::outInTrayGiven},
    {u"OUTTRAY", &M::outOutTray, &M::outOutTrayGiven},
    {u"FINISHING", &M::outFinishing, &M::outFinishingGiven},
    {u"MATERIAL", &M::outMaterial, &M::outMaterialGiven},
};

BlockLine cutLine(StringC const& text, StringC const& position)
{
    BlockLine line{.keyword = {}, .value = {}, .position = position};
    int const blank = text.find(u' ');
    if (blank < 0) {
        line.keyword = text;
    } else {
        line.keyword = StringC(text.view().substr(0, static_cast<size_t>(blank)));
        line.value = StringC(text.view().substr(static_cast<size_t>(blank) + 1));
        line.value.trim();
    }
    line.keyword.to_upper();
    return line;
}

// Reads the lines of a block up to and including its closing line. `handle` takes each line and
// answers whether the block knows its keyword; `setName` is the set's name for the set's messages.
template <class Handle>
void readBlock(LineReaderC& reader, BlockTexts const& texts, StringC const& setName, Handle&& handle)
{
    while (!reader.eof()) {
        // A copy: an exchange and its IN and OUT blocks move the reader on.
        StringC const text = reader.read_line();
        if (text.is_null())
            continue;
        if (text[0] == u'}')
            return;
        BlockLine const line = cutLine(text, reader.getPosition());
        if (!handle(line))
            endConfigRun(kUnexpectedKeywordExitCode, texts.unexpectedKeyword, texts.unexpectedKeywordGerman,
                         line.keyword, line.position, setName);
    }
    endConfigRun(kUnexpectedEndExitCode, texts.unexpectedEnd, texts.unexpectedEndGerman,
                 reader.getPosition());
}

} // namespace

MaterialExchangeC::MaterialExchangeC()
{
    inMaterialId.Set(u"*");
    inPaperType.Set(u"*");
    inInTray.Set(u"*");
    inMaterialType.Set(u"ALL");
}

int MaterialExchangeSetsC::find(StringC const& name) const
{
    StringC wanted = name;
    wanted.to_upper();
    for (int i = 0; i < count(); ++i) {
        if ((*this)[i].name == wanted)
            return i;
    }
    return -1;
}

void ReadMaterialExchangeSet(LineReaderC& reader, StringC const& name)
{
    StringC upper = name;
    upper.to_upper();
    MaterialExchangeSetC& set =
        *GlMaterialExchangeSets.AddAsPointer(std::make_unique<MaterialExchangeSetC>(upper));
    readBlock(reader, kSetTexts, set.name, [&](BlockLine const& line) {
        bool const opens_exchange =
            line.keyword == u"{" || (line.keyword == u"MATERIALEXCHANGE" && line.value == u"{");
        if (!opens_exchange)
            return false;
        ReadMaterialExchange(reader, set);
        return true;
    });
}

void ReadMaterialExchange(LineReaderC& reader, MaterialExchangeSetC& set)
{
    MaterialExchangeC& exchange = set.exchanges.AddNew();
    readBlock(reader, kExchangeTexts, set.name, [&](BlockLine const& line) {
        // IN or OUT without its "{" is no keyword of an exchange.
        if (line.value != u"{")
            return false;
        if (line.keyword == u"IN")
            ReadMaterialExchangeIn(reader, exchange);
        else if (line.keyword == u"OUT")
            ReadMaterialExchangeOut(reader, exchange);
        else
            return false;
        return true;
    });
}

void ReadMaterialExchangeIn(LineReaderC& reader, MaterialExchangeC& exchange)
{
    readBlock(reader, kInTexts, StringC(), [&](BlockLine const& line) {
        InRow const* row = findKeywordRow(kInKeywords, line.keyword);
        if (row == nullptr)
            return false;
        (exchange.*row->setting).Set(line.value, line.position);
        return true;
    });
}

void ReadMaterialExchangeOut(LineReaderC& reader, MaterialExchangeC& exchange)
{
    readBlock(reader, kOutTexts, StringC(), [&](BlockLine const& line) {
        if (line.keyword == u"DESIGNS") {
            exchange.outDesigns.AddNew().Set(line.value, line.position);
            return true;
        }
        OutRow const* row = findKeywordRow(kOutKeywords, line.keyword);
        if (row == nullptr)
            return false;
        (exchange.*row->setting).Set(line.value, line.position);
        exchange.*row->given = true;
        return true;
    });
}

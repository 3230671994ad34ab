// SUBFORM objects: their defaults, the keyword table of their bodies and how each value is stored.
#include "config/FLDSUBFORM.h"

#include <string_view>
#include <vector>

#include "config/ConfigFailures.h"
#include "config/KeywordTable.h"
#include "core/LineReaderC.h"

namespace {

constexpr int kDefaultTableControl = 0;
constexpr int kDefaultProtect = 1;
constexpr int kDefaultPrint = 1;
constexpr int kDefaultLineWrap = 0;
// No keep-intact rule of its own: the layout decides.
constexpr int kDefaultKeepIntact = -1;

// One line of a SUBFORM body, cut as every keyword reads it.
struct SubformLine
{
    StringC text;     // the whole line, as written
    StringC keyword;  // first word, upper-cased
    StringC word;     // second word, as written; empty when there is none
    StringC position; // the reader's position text at this line
};

// How a keyword's value is stored.
enum class Store {
    Fields,       // FIELDS list appended
    Name,         // the sub-form name setting
    Calc,         // the following lines into one of the Calc lists
    Designs,      // the rest of the line as a new design setting
    Height,       // a length; marks the height as given
    Length,       // a length
    Number,       // an integer from 0 to the row's maximum, else 0
    NumberOrCalc, // as Number, unless the word holds an at sign: then a setting text
    Recognition,  // block or short form
    Text,         // the word as written
    UpperText,    // the word upper-cased
    LinkName,     // the name of a position link
};

struct KeywordRow
{
    std::u16string_view keyword;
    Store store;
    FieldOrValue FLDSUBFORM::*setting = nullptr;
    int maximum = 0;
    FLDCalcListType FLDSUBFORM::*calc = nullptr;
    PositionLink FLDSUBFORM::*link = nullptr;
};

using F = FLDSUBFORM;
// In the order in which the keywords are tested.
constexpr KeywordRow kKeywords[] = {
    {.keyword = u"FIELDS", .store = Store::Fields},
    {.keyword = u"NAME", .store = Store::Name},
    {.keyword = u"CALC", .store = Store::Calc, .calc = &F::calc},
    {.keyword = u"CONCALC", .store = Store::Calc, .calc = &F::conCalc},
    {.keyword = u"PAGECALC", .store = Store::Calc, .calc = &F::pageCalc},
    {.keyword = u"DESIGNS", .store = Store::Designs},
    {.keyword = u"HIGHT", .store = Store::Height, .setting = &F::height},
    {.keyword = u"HEIGHT", .store = Store::Height, .setting = &F::height},
    {.keyword = u"RESERVE", .store = Store::Length, .setting = &F::reserve},
    {.keyword = u"PROTECT", .store = Store::Number, .setting = &F::protect, .maximum = 1},
    {.keyword = u"DOPRINT", .store = Store::Number, .setting = &F::print, .maximum = F::kMaxPrintMode},
    {.keyword = u"REC", .store = Store::Recognition},
    {.keyword = u"RECOGNITION", .store = Store::Recognition},
    {.keyword = u"PAGEBREAK",
     .store = Store::NumberOrCalc,
     .setting = &F::pageBreak,
     .maximum = F::kMaxPageBreak},
    {.keyword = u"TOPGAP", .store = Store::NumberOrCalc, .setting = &F::topGap, .maximum = 1},
    {.keyword = u"LABEL", .store = Store::Text, .setting = &F::label},
    {.keyword = u"PAGETOPPOSITION", .store = Store::LinkName, .link = &F::pageTopPosition},
    {.keyword = u"PAGEBOTTOMPOSITION", .store = Store::LinkName, .link = &F::pageBottomPosition},
    {.keyword = u"TABLE", .store = Store::UpperText, .setting = &F::table},
    {.keyword = u"WRAPTABLE", .store = Store::UpperText, .setting = &F::wrapTable},
    {.keyword = u"LINEWRAP", .store = Store::UpperText, .setting = &F::lineWrap},
    {.keyword = u"KEEPINTACT", .store = Store::UpperText, .setting = &F::keepIntact},
    {.keyword = u"TABLECONTROL", .store = Store::NumberOrCalc, .setting = &F::tableControl, .maximum = 1},
};

SubformLine cutLine(StringC const& text, StringC const& position)
{
    ListT<StringC> words;
    text.tokenizer(u' ', words, /*skipEmpty=*/true);
    SubformLine line{.text = text, .keyword = words[0], .word = {}, .position = position};
    line.keyword.to_upper();
    if (words.count() > 1)
        line.word = words[1];
    return line;
}

// The line after its first word and the one character that follows it.
StringC restAfterKeyword(SubformLine const& line)
{
    int const blank = line.text.find(u' ');
    if (blank < 0)
        return StringC();
    return StringC(line.text.view().substr(static_cast<size_t>(blank) + 1));
}

// "name" or "name:number"; text after a second ':' is ignored.
FLDSUBFORMField fieldOf(StringC const& item)
{
    std::vector<StringC> const parts = item.split(StringC(u':'));
    FLDSUBFORMField field;
    field.name = parts[0];
    if (parts.size() > 1)
        field.number = parts[1].to_int();
    return field;
}

void appendFields(FLDSUBFORM& subform, StringC const& word)
{
    StringC list = word;
    list.to_upper();
    ListT<StringC> items;
    list.tokenizer(u',', items, /*skipEmpty=*/true);
    for (int i = 0; i < items.count(); ++i)
        subform.fields.Add(fieldOf(items[i]));
}

// An integer in 0..maximum; anything else, negative numbers included, counts as 0.
int numberInRange(StringC const& word, int maximum)
{
    int const number = word.to_int();
    return number >= 0 && number <= maximum ? number : 0;
}

void setLength(FieldOrValue& setting, StringC const& word, StringC const& position)
{
    StringC text = word;
    // A decimal comma reads as a point. Only in a literal: an expression's commas separate the
    // arguments of its calls.
    if (!text.startsWith(u"@"))
        text.replace_all(u',', u'.');
    setting.Set(text, position);
}

void store(FLDSUBFORM& subform, KeywordRow const& row, SubformLine const& line, LineReaderC& reader)
{
    switch (row.store) {
    case Store::Fields:
        appendFields(subform, line.word);
        return;
    case Store::Name:
        subform.SetSubformNo(line.word, line.position);
        return;
    case Store::Calc:
        (subform.*row.calc).Read(reader);
        return;
    case Store::Designs:
        subform.designs.AddNew().Set(restAfterKeyword(line), line.position);
        return;
    case Store::Height:
        setLength(subform.*row.setting, line.word, line.position);
        subform.heightGiven = true;
        return;
    case Store::Length:
        setLength(subform.*row.setting, line.word, line.position);
        return;
    case Store::Number:
        (subform.*row.setting).Set(numberInRange(line.word, row.maximum));
        return;
    case Store::NumberOrCalc:
        if (line.word.contains(u'@'))
            (subform.*row.setting).Set(line.word, line.position);
        else
            (subform.*row.setting).Set(numberInRange(line.word, row.maximum));
        return;
    case Store::Recognition:
        if (line.word == u"{")
            subform.recognition.set(reader);
        else
            subform.recognition.set(restAfterKeyword(line), reader);
        return;
    case Store::Text:
        (subform.*row.setting).Set(line.word, line.position);
        return;
    case Store::UpperText: {
        StringC upper = line.word;
        (subform.*row.setting).Set(upper.to_upper(), line.position);
        return;
    }
    case Store::LinkName:
        (subform.*row.link).name = line.word;
        return;
    }
}

} // namespace

FLDSUBFORM::FLDSUBFORM()
{
    tableControl.Set(kDefaultTableControl);
    protect.Set(kDefaultProtect);
    print.Set(kDefaultPrint);
    lineWrap.Set(kDefaultLineWrap);
    keepIntact.Set(kDefaultKeepIntact);
}

void FLDSUBFORM::SetSubformNo(StringC const& value, StringC const& position)
{
    subformNoText_ = value;
    subformNo_.Set(value, position);
}

StringC FLDSUBFORM::GetSubformNo(JFStatementListReferenceList& scopes) const
{
    return subformNo_.Get(scopes);
}

int FLDSUBFORM::Read(LineReaderC& reader)
{
    while (!reader.eof()) {
        StringC const& text = reader.read_line();
        if (text.is_null())
            continue;
        if (text[0] == u'}')
            return 1;
        // A copy: Calc and recognition blocks move the reader on.
        SubformLine const line = cutLine(StringC(text), reader.getPosition());
        KeywordRow const* row = findKeywordRow(kKeywords, line.keyword);
        if (row == nullptr) {
            if (IsSubformNoValueEmpty())
                endConfigRun(kUnexpectedKeywordExitCode,
                             u"unexpected key word '%1%' in Subform object at line %2%",
                             u"Unerwartetes Schluesselwort '%1%' im Subform-Objekt auf Zeile %2%",
                             line.keyword, line.position);
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in Subform object '%3%' at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im Subform-Objekt '%3%' auf Zeile %2%",
                         line.keyword, line.position, subformNoText_);
        }
        store(*this, *row, line, reader);
    }
    if (IsSubformNoValueEmpty())
        endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Subform object at line %1%",
                     u"Unerwartetes Ende des Subform-Objektes auf Zeile %1%", reader.getPosition());
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Subform object '%2%' at line %1%",
                 u"Unerwartetes Ende des Subform-Objektes '%2%' auf Zeile %1%", reader.getPosition(),
                 subformNoText_);
}

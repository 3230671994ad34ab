// POSITION objects: reading their bodies into steps, and the groups of a SUBPOSITIONS line.
#include "config/Position.h"

#include <string_view>

#include "config/ConfigFailures.h"
#include "core/LineReaderC.h"

namespace {

// Room for 30 positions to start with (91 buckets), 30 more at each growth.
constexpr int kInitialPositions = 30;
constexpr int kPositionGrowthStep = 30;
constexpr int kGroupInPositionExitCode = -662;

// One line of a POSITION body, cut as its keywords read it.
struct PositionLine
{
    StringC text;     // the whole line, as written
    StringC keyword;  // first word, upper-cased
    StringC second;   // as written
    StringC third;    // as written; only taken after a second word
    StringC position; // the reader's position text at this line
};

PositionLine cutLine(StringC const& text, StringC const& position)
{
    ListT<StringC> words;
    text.tokenizer(u' ', words, /*skipEmpty=*/true);
    PositionLine line{.text = text, .keyword = words[0], .second = {}, .third = {}, .position = position};
    line.keyword.to_upper();
    if (words.count() > 1)
        line.second = words[1];
    if (words.count() > 2)
        line.third = words[2];
    return line;
}

bool isRecognitionKeyword(StringC const& keyword)
{
    return keyword == u"REC" || keyword == u"RECOGNITION";
}

void readRecognition(Position& position, PositionLine const& line, LineReaderC& reader)
{
    if (line.second == u"{") {
        position.recognition.set(reader);
        return;
    }
    // The short form follows the keyword and the one character after it.
    int const blank = line.text.find(u' ');
    StringC const conditions =
        blank < 0 ? StringC() : StringC(line.text.view().substr(static_cast<size_t>(blank) + 1));
    position.recognition.set(conditions, reader);
}

void readSubformStep(Position& position, StringC const* name, PositionLine const& line, LineReaderC& reader)
{
    PositionStep& step = *position.steps.AddAsPointer(std::make_unique<PositionStep>(PositionStep::kSubform));
    FLDSUBFORM& subform = step.subforms.AddNew();
    // Set before the body, so that a NAME inside it wins.
    if (name != nullptr)
        subform.SetSubformNo(*name, line.position);
    subform.Read(reader);
}

void readCalcStep(Position& position, LineReaderC& reader)
{
    PositionStep& step = *position.steps.AddAsPointer(std::make_unique<PositionStep>(PositionStep::kCalc));
    step.assignments.Read(reader);
}

// An item with a '(' or '|': alternatives, with an optional sort field in parentheses.
void readCompoundItem(PositionGroup& group, StringC item)
{
    group.single = 0;
    item.remove_all(u']');
    int const open = item.find(u'(');
    if (open < 0) {
        group.AddAlternatives(item);
        return;
    }
    int const close = item.find(u')', open + 1);
    int const sort_end = close < 0 ? item.length() : close;
    group.SetSortText(
        StringC(item.view().substr(static_cast<size_t>(open) + 1, static_cast<size_t>(sort_end - open - 1))));
    group.AddAlternatives(StringC(item.view().substr(0, static_cast<size_t>(open))));
}

// A plain name: the one position of that name, matching the data positions named by its part
// before '_'.
void readSingleItem(PositionGroup& group, StringC const& item)
{
    PositionLink& link = group.links.AddNew();
    link.name = item;
    link.name.to_upper();
    link.name.trim();
    int const underscore = link.name.find(u'_');
    link.dataPositionName =
        underscore < 0 ? link.name : StringC(link.name.view().substr(0, static_cast<size_t>(underscore)));
}

void readSubpositionsStep(Position& position, PositionLine const& line)
{
    PositionStep& step =
        *position.steps.AddAsPointer(std::make_unique<PositionStep>(PositionStep::kSubpositions));
    // The list is one word: a blank ends it.
    ListT<StringC> items;
    line.second.tokenizer(u',', items, /*skipEmpty=*/true);
    for (int i = 0; i < items.count(); ++i) {
        StringC const& item = items[i];
        if (item.contains(u'['))
            endConfigRun(kGroupInPositionExitCode, u"Groups can't be executed in base object Position",
                         u"Groups koennen im Basis-Objekt POSITION nicht ausgefuehrt werden");
        PositionGroup& group = step.groups.AddNew();
        if (item.contains(u'(') || item.contains(u'|'))
            readCompoundItem(group, item);
        else
            readSingleItem(group, item);
    }
}

[[noreturn]] void unexpectedKeyword(PositionLine const& line, StringC const& name)
{
    endConfigRun(kUnexpectedKeywordExitCode,
                 u"unexpected key word '%1%' in Positions object '%3%' at line %2%",
                 u"Unerwartetes Schluesselwort '%1%' im Positions-Objekt '%3%' auf Zeile %2%", line.keyword,
                 line.position, name);
}

void readLine(Position& position, PositionLine const& line, LineReaderC& reader)
{
    if (isRecognitionKeyword(line.keyword))
        return readRecognition(position, line, reader);
    if (line.keyword == u"SUBFORM") {
        if (line.second == u"{")
            return readSubformStep(position, nullptr, line, reader);
        if (line.second.is_used() && line.third == u"{")
            return readSubformStep(position, &line.second, line, reader);
        // Without its "{" the body would be read as lines of the position.
        unexpectedKeyword(line, position.name);
    }
    if (line.keyword == u"CALC")
        return readCalcStep(position, reader);
    if (line.keyword == u"SUBPOSITIONS")
        return readSubpositionsStep(position, line);
    unexpectedKeyword(line, position.name);
}

} // namespace

HashListT<StringC, Position> GlPositionList(kInitialPositions, kPositionGrowthStep);

void Read_POSITION(LineReaderC& reader, StringC const& name)
{
    auto created = std::make_unique<Position>(name);
    Position& position = *created;
    // A repeated name is appended unfiled; the check for double definitions ends the run later.
    GlPositionList.AddAsPointer(std::move(created));
    while (!reader.eof()) {
        StringC const& text = reader.read_line();
        if (text.is_null())
            continue;
        if (text[0] == u'}')
            return;
        // A copy: sub-form, Calc and recognition blocks move the reader on.
        readLine(position, cutLine(StringC(text), reader.getPosition()), reader);
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Positions object '%2%' at line %1%",
                 u"Unerwartetes Ende des Positions-Objektes '%2%' auf Zeile %1%", reader.getPosition(), name);
}

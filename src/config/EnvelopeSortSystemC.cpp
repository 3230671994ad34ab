// Reading a work item's envelope sort system block: each line is matched against the keyword table
// (EnvelopeSortSystemTables.cpp) and its value stored unevaluated in the setting the row names.
#include "config/EnvelopeSortSystemC.h"

#include "config/ConfigFailures.h"
#include "config/EnvelopeSortSystemKeywords.h"
#include "config/WorkItemLine.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

namespace {

// Named insertion kinds are this marker followed by the suffix of their keyword.
constexpr char16_t const* kNamedInsertionPrefix = u"$%$";
// A channel other than these counts as the first.
constexpr int32_t kFirstChannel = 1;
constexpr int32_t kSecondChannel = 2;

// A named insertion row matches by prefix, and the prefix also fits the bare keyword with nothing
// after it. As findRow takes the first match, a row for the bare keyword has effect only when it
// stands before the named one in the table.
bool rowMatches(EssKeywordRow const& row, StringC const& keyword)
{
    if (row.action == EssAction::NamedInsertion)
        return keyword.view().starts_with(row.keyword);
    return keyword.view() == row.keyword;
}

// Walks the table from the top and returns a pointer into it, so nothing has to be freed. Null
// means that no row knows the keyword; Read ends the run then.
EssKeywordRow const* findRow(StringC const& keyword)
{
    for (EssKeywordRow const& row : kEssKeywords) {
        if (rowMatches(row, keyword))
            return &row;
    }
    return nullptr;
}

// Picks one of the forms already cut by splitWorkItemLine. A row that takes nothing gets an empty
// string, so apply can call this for any row before it looks at the action.
StringC valueOf(EssKeywordRow const& row, WorkItemLine const& line)
{
    switch (row.value) {
    case EssValue::Word:
        return line.word;
    case EssValue::UpperWord:
        return line.upperWord;
    case EssValue::Rest:
        return line.text;
    case EssValue::None:
        return StringC();
    }
    return StringC();
}

// Turns the 1-based number of a row into a reference to the stored setting: number 3 gives index
// 2. The families differ in length (12 enclosures, 3 divert bins, 4 features), so a number valid
// for one can be out of range in another.
FieldOrValue& stationField(EnvelopeSortSystemC& block, EssStation station, int number)
{
    // Number 0 would turn into a huge unsigned index here, and at() throws for that instead of
    // touching memory outside the array.
    auto const at = static_cast<std::size_t>(number - 1);
    switch (station) {
    case EssStation::Enclosure:
        return block.enclosure.at(at);
    case EssStation::EnclosureWeight:
        return block.enclosureWeight.at(at);
    case EssStation::EnclosureMaterialId:
        return block.enclosureMaterialId.at(at);
    case EssStation::EnclosureFormat:
        return block.enclosureFormat.at(at);
    case EssStation::EnclosureWidth:
        return block.enclosureWidth.at(at);
    case EssStation::EnclosureHeight:
        return block.enclosureHeight.at(at);
    case EssStation::EnclosureThickness:
        return block.enclosureThickness.at(at);
    case EssStation::DivertBin:
        return block.divertBin.at(at);
    case EssStation::Feature:
        return block.feature.at(at);
    case EssStation::None:
        break;
    }
    // Every station row of the table names its family.
    return block.enclosure.at(at);
}

// The text comes in both languages, and the four remaining arguments stay empty because these
// messages have no values to fill in.
void reportDeprecation(EssMessage const& message)
{
    SysLog.Error2(StringC(message.english), StringC(message.german), StringC(), StringC(), StringC(),
                  StringC());
}

// Each action uses its own member pointer of the row (setting, list, text or deprecation) without
// testing it for null. A new table row must therefore fill the one its action needs. The position
// is stored along with the value in the settings.
void apply(EnvelopeSortSystemC& block, EssKeywordRow const& row, WorkItemLine const& line,
           StringC const& position)
{
    StringC const value = valueOf(row, line);
    switch (row.action) {
    case EssAction::Set:
        (block.*row.setting).Set(value, position);
        return;
    case EssAction::Station:
        stationField(block, row.station, row.number).Set(value, position);
        return;
    case EssAction::Append:
        (block.*row.list).AddNew().Set(value, position);
        return;
    case EssAction::Text:
        // Plain text goes in by assignment, so no position is kept for it.
        block.*row.text = value;
        return;
    case EssAction::Channel: {
        // "2" stays 2, while "0" or "7" becomes 1. A CHANNEL line thus never leaves kChannelUnset
        // behind, and an unset channel still shows that the block had no such line.
        int32_t const channel = value.to_int();
        block.channel = channel == kFirstChannel || channel == kSecondChannel ? channel : kFirstChannel;
        return;
    }
    case EssAction::Insertion:
        // The empty name makes all plain lines share one kind, which the first of them creates.
        block.insertionsTypes.findOrCreate(StringC()).values.AddNew().Set(value, position);
        return;
    case EssAction::NamedInsertion: {
        // With the row keyword INSERTION, a line keyword INSERTIONX gives the suffix "X" and the
        // name "$%$X". The cut cannot start past the end, because rowMatches has already found the
        // prefix.
        StringC const name =
            StringC(kNamedInsertionPrefix) + StringC(line.keyword.view().substr(row.keyword.size()));
        block.insertionsTypes.findOrCreate(name).values.AddNew().Set(value, position);
        return;
    }
    case EssAction::Deprecated:
        reportDeprecation(*row.deprecation);
        return;
    case EssAction::SetDeprecated:
        (block.*row.setting).Set(value, position);
        reportDeprecation(*row.deprecation);
        return;
    }
}

} // namespace

// A linear search by exact name; new kinds go to the end, which keeps them in the order of their
// first line.
InsertionsTypeC& InsertionsTypesC::findOrCreate(StringC const& name)
{
    for (int i = 0; i < count(); ++i) {
        if ((*this)[i].name == name)
            return (*this)[i];
    }
    InsertionsTypeC& created = AddNew();
    created.name = name;
    return created;
}

// Adds to whatever the block already holds, since nothing is reset first. The reader is left just
// after the closing line.
void EnvelopeSortSystemC::Read(LineReaderC& reader)
{
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        // This test has to come before the look at the first character, which an empty line does
        // not have.
        if (line.is_null())
            continue;
        // Only the first character counts, so anything after the brace on this line is ignored.
        if (line[0] == u'}')
            return;
        WorkItemLine const split = splitWorkItemLine(line);
        EssKeywordRow const* row = findRow(split.keyword);
        if (row == nullptr)
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in EnvelopeSortSystem object at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im EnvelopeSortSystem-Objekt auf Zeile %2%",
                         split.keyword, reader.getPosition());
        apply(*this, *row, split, reader.getPosition());
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of EnvelopeSortSystem object at line %1%",
                 u"Unerwartetes Ende des EnvelopeSortSystem-Objektes auf Zeile %1%", reader.getPosition());
}

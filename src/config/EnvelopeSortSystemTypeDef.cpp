// Reading ENVELOPESORTSYSTEM objects into their definitions.
#include "config/EnvelopeSortSystemTypeDef.h"

#include <memory>
#include <string_view>

#include "config/ConfigFailures.h"
#include "config/KeywordTable.h"
#include "config/WorkItemLine.h"
#include "core/LineReaderC.h"

namespace {

// Room for 5 definitions (16 buckets) to start with, 5 more at each growth.
constexpr int kInitialDefinitions = 5;
constexpr int kDefinitionGrowthStep = 5;

// The starting values that init gives to the settings a definition does not mention.
constexpr int kDefaultChannels = 1;
constexpr int kDefaultOn = 1;
constexpr char16_t const* kAllSheets = u"ALLSHEETS";
constexpr char16_t const* kEmptyRange = u"0-0";

using D = EnvelopeSortSystemTypeDef;

// The action also decides which member pointer of a row is used: calc for Calc, list for Append,
// setting for Word and Rest.
enum class Action {
    Calc,   // the lines that follow are a Calc block; the rest of this line is ignored
    Append, // the rest text appended as a new setting
    Word,   // the setting from the first word
    Rest,   // the setting from the whole rest text
};

// Pointers that a row does not name stay null, and apply follows the one its action needs without
// a test. Several rows may share a setting: INDOCCOUNTER, INDOCUMENTCOUNTER and SHEETCOUNTER all
// write inDocCounter, so the last of these lines wins.
struct DefinitionKeywordRow
{
    std::u16string_view keyword;
    Action action;
    FieldOrValue D::*setting = nullptr;
    ListT<FieldOrValue> D::*list = nullptr;
    FLDCalcListType D::*calc = nullptr;
};

// In the order of comparison.
constexpr DefinitionKeywordRow kKeywords[] = {
    {.keyword = u"CHANNELCALC", .action = Action::Calc, .calc = &D::channelCalc},
    {.keyword = u"SHEETCALC", .action = Action::Calc, .calc = &D::sheetCalc},
    {.keyword = u"RESULTFIELDS", .action = Action::Append, .list = &D::resultFields},
    {.keyword = u"WIRESULTFIELDS", .action = Action::Append, .list = &D::wiResultFields},
    {.keyword = u"ISOMRDESIGNONBACKPAGE", .action = Action::Word, .setting = &D::isOMRDesignOnBackPage},
    {.keyword = u"OMRDESIGNONSHEETS", .action = Action::Word, .setting = &D::omrDesignOnSheets},
    {.keyword = u"USEMULTIFEED", .action = Action::Word, .setting = &D::useMultiFeed},
    {.keyword = u"NOCHANNELS", .action = Action::Word, .setting = &D::noChannels},
    {.keyword = u"NOTRAYS", .action = Action::Word, .setting = &D::noTrays},
    {.keyword = u"NODIVERTBINS", .action = Action::Word, .setting = &D::noDivertBins},
    {.keyword = u"CLOSEATLASTSHEET", .action = Action::Word, .setting = &D::closeAtLastSheet},
    {.keyword = u"INDOCCOUNTER", .action = Action::Rest, .setting = &D::inDocCounter},
    {.keyword = u"INDOCUMENTCOUNTER", .action = Action::Rest, .setting = &D::inDocCounter},
    {.keyword = u"SHEETCOUNTER", .action = Action::Rest, .setting = &D::inDocCounter},
    {.keyword = u"INCHANNELCOUNTER", .action = Action::Rest, .setting = &D::inChannelCounter},
    {.keyword = u"CHANNELCOUNTER", .action = Action::Rest, .setting = &D::inChannelCounter},
    {.keyword = u"TRAYSANDBINSONLYONCLOSE", .action = Action::Word, .setting = &D::traysAndBinsOnlyOnClose},
    {.keyword = u"MATCHCODESONLYONCLOSE", .action = Action::Word, .setting = &D::matchCodesOnlyOnClose},
    {.keyword = u"FEATURESONLYONCLOSE", .action = Action::Word, .setting = &D::featuresOnlyOnClose},
};

// Takes the reader itself, not just a position text, because a Calc row has to read further lines
// from it.
void apply(EnvelopeSortSystemTypeDef& definition, DefinitionKeywordRow const& row, WorkItemLine const& line,
           LineReaderC& reader)
{
    switch (row.action) {
    // The nested read consumes the block's own closing brace, so that brace does not end the
    // definition. Statements are appended: a second CHANNELCALC block adds to the first instead of
    // replacing it.
    case Action::Calc:
        (definition.*row.calc).Read(reader);
        return;
    case Action::Append:
        (definition.*row.list).AddNew().Set(line.text, reader.getPosition());
        return;
    case Action::Word:
        (definition.*row.setting).Set(line.word, reader.getPosition());
        return;
    // The counters take the whole rest so that a range or expression written with blanks survives:
    // "1 - 5" is kept as it is, where the first word would be just "1".
    case Action::Rest:
        (definition.*row.setting).Set(line.text, reader.getPosition());
        return;
    }
}

} // namespace

// Filled by Read_EnvelopeSortSystem, one entry for each object read, including those with a
// repeated name.
HashListT<StringC, EnvelopeSortSystemTypeDef> GlEnvelopeSortSystemTypeDefList(kInitialDefinitions,
                                                                              kDefinitionGrowthStep);

// The name is assigned after init, which empties it; in the other order the definition would end
// up nameless.
EnvelopeSortSystemTypeDef::EnvelopeSortSystemTypeDef(StringC const& definition_name)
{
    init();
    name = definition_name;
}

// Without any body line a definition has one channel, no trays or divert bins, marks on all sheets
// and the three "only on close" switches on. The defaults are set without a position, as they come
// from no line of a file.
void EnvelopeSortSystemTypeDef::init()
{
    name.flush();
    channelCalc.Flush();
    sheetCalc.Flush();
    resultFields.Flush();
    wiResultFields.Flush();
    // This setting holds a number of channels, so its default is 1 where the plain switches start
    // at 0.
    noChannels.Set(kDefaultChannels);
    isOMRDesignOnBackPage.Set(0);
    omrDesignOnSheets.Set(kAllSheets);
    useMultiFeed.Set(0);
    noTrays.Set(0);
    noDivertBins.Set(0);
    // Both counters start as the range "0-0", in the same text form that a line of the file would
    // supply.
    inDocCounter.Set(kEmptyRange);
    inChannelCounter.Set(kEmptyRange);
    closeAtLastSheet.Set(0);
    traysAndBinsOnlyOnClose.Set(kDefaultOn);
    matchCodesOnlyOnClose.Set(kDefaultOn);
    featuresOnlyOnClose.Set(kDefaultOn);
}

// The definition enters the global list before its body is read, so it is visible there while
// still incomplete. A faulty body ends the run, so no half-read definition is used afterwards.
void Read_EnvelopeSortSystem(LineReaderC& reader, StringC const& name)
{
    // The name goes in at construction because the list files an entry under GetHashName at the
    // moment it is added.
    auto created = std::make_unique<EnvelopeSortSystemTypeDef>(name);
    // Taken before the move below, which leaves the pointer null. The object itself stays where it
    // is on the heap, so the reference remains good once the list owns it.
    EnvelopeSortSystemTypeDef& definition = *created;
    // A repeated name is appended unfiled; the check for double definitions ends the run later.
    GlEnvelopeSortSystemTypeDefList.AddAsPointer(std::move(created));
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        // Reached only for the definition's own brace, since the braces of Calc blocks are
        // consumed inside apply.
        if (line[0] == u'}')
            return;
        // The line is cut up before apply runs, because a Calc block moves the reader on to other
        // lines; the line reference is not used after this.
        WorkItemLine const split = splitWorkItemLine(line);
        DefinitionKeywordRow const* row = findKeywordRow(kKeywords, split.keyword);
        if (row == nullptr)
            endConfigRun(
                kUnexpectedKeywordExitCode,
                u"unexpected key word '%1%' in EnvelopeSortSystem object '%3%' at line %2%",
                u"Unerwartetes Schluesselwort '%1%' im EnvelopeSortSystem-Objekt '%3%' auf Zeile %2%",
                split.keyword, reader.getPosition(), name);
        apply(definition, *row, split, reader);
    }
    // Leaving the loop means the file ended before a closing brace; an empty body that is properly
    // closed returns above and keeps the defaults.
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of EnvelopeSortSystem object '%2%' at line %1%",
                 u"Unerwartetes Ende des EnvelopeSortSystem-Objektes '%2%' auf Zeile %1%",
                 reader.getPosition(), name);
}

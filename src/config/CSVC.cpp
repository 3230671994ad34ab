/*
 * Fills the program-wide GlCSV from the body of a CSV object. Read_CSV takes the lines one by one
 * and looks each keyword up in the switch table first, where a member pointer names the flag to
 * set; the delimiter and the name list are tried after that. Nothing is reset beforehand, so
 * settings without a line keep their values.
 */
#include "config/CSVC.h"

#include "config/IniBlock.h"
#include "config/KeywordTable.h"
#include "core/LineReaderC.h"

CSVC GlCSV;

namespace {

constexpr LogMessage kUnexpectedCsv{u"unexpected key word '%1%' in CSV object at line %2%",
                                    u"Unerwartetes Schluesselwort '%1%' im CSV-Objekt auf Zeile %2%"};

// The CSV switches read their word upper-cased, unlike the other objects of the file; installed
// files write true and yes.
bool csvSwitch(const StringC& word)
{
    StringC value(word);
    value.to_upper();
    return value == "1" || value == "TRUE" || value == "X" || value == "YES";
}

void setVarNames(const StringC& list)
{
    ListT<StringC> pieces;
    list.tokenizer(u',', pieces, true);
    // A later name list replaces an earlier one instead of extending it.
    GlCSV.varNames.Flush();
    for (int i = 0; i < pieces.count(); ++i) {
        StringC& name = pieces[i];
        // Empty pieces were skipped before trimming, so a piece of blanks only becomes empty here:
        // "a, ,b" leaves A and B.
        name.trim();
        if (name.is_null())
            continue;
        name.to_upper();
        GlCSV.varNames.Add(name);
    }
}

struct SwitchRow
{
    const char16_t* keyword;
    bool CSVC::*member;
};

constexpr SwitchRow kSwitches[] = {
    {u"READVARNAMESFROMFIRSTLINE", &CSVC::readVarNamesFromFirstLine},
    {u"ISLINEAPOSITION", &CSVC::isLineAPosition},
    {u"RESOLVEENTITIES", &CSVC::resolveEntities},
    {u"RESOLVEJETFORMINLINEENTITIES", &CSVC::resolveJetFormInlineEntities},
    {u"INSERTCOLUMNNAMES", &CSVC::insertColumnNames},
};

} // namespace

void Read_CSV(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        if (const SwitchRow* row = findKeywordRow(kSwitches, line.keyword))
            GlCSV.*(row->member) = csvSwitch(line.word);
        else if (line.keyword == "DELIMITER")
            GlCSV.delimiter = line.word.is_used() ? line.word[0] : char16_t{0};
        else if (line.keyword == "VARNAMES" || line.keyword == "VARIABLENAMES")
            setVarNames(line.rest);
        else
            IniUnexpectedKeyword(reader, kUnexpectedCsv, line.keyword);
    }
}

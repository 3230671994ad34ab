/*
 * Fills the program-wide GlDocumentSorter from a DOCUMENTSORTER object. Read_DocumentSorter
 * handles the switch itself and passes the reader to Read_DocumentSorter_SortVars for the variable
 * block, which builds one SortVar from each non-empty line and returns after the block's closing
 * brace. Neither reader clears the sorter first, so further objects or blocks add variables behind
 * the existing ones, while the last ENABLED line wins.
 */
#include "config/DocumentSorter.h"

#include <memory>

#include "config/ConfigFailures.h"
#include "core/LineReaderC.h"

DocumentSorter GlDocumentSorter;

namespace {

// The words that make a sort variable numeric.
bool isIntegerWord(StringC const& word)
{
    return word == u"INTEGER" || word == u"INT" || word == u"I";
}

} // namespace

// --- sort variables ---------------------------------------------------------------------------------

SortVar::SortVar(StringC const& line)
{
    Read(line);
}

// "NAME,ALTNAME INT 0" gives the field names NAME and ALTNAME, numeric 1 and ascending 0. Words
// left out keep the member defaults, and a direction counts only in third place, so a type word
// must precede it.
void SortVar::Read(StringC const& line)
{
    ListT<StringC> words;
    line.tokenizer(u' ', words, /*skipEmpty=*/true);
    if (words.count() == 0)
        return;
    ListT<StringC> names;
    words[0].tokenizer(u',', names, /*skipEmpty=*/true);
    // The order of the names is kept because it decides which field is tried first for the key.
    for (int i = 0; i < names.count(); ++i)
        fieldNames.Add(names[i]);
    if (words.count() < 2)
        return;
    if (isIntegerWord(words[1]))
        numeric = 1;
    // Any third word that does not start with a number (DESC, say) means descending.
    if (words.count() >= 3)
        ascending = words[2].to_int() != 0 ? 1 : 0;
}

// --- the object ---------------------------------------------------------------------------------------

void DocumentSorter::reset()
{
    sortVars.Flush();
    enabled = 0;
}

void Read_DocumentSorter_SortVars(LineReaderC& reader)
{
    while (!reader.eof()) {
        StringC& line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return;
        // Needed before parsing: isIntegerWord compares with upper-case words only, so "int" would
        // otherwise leave the variable non-numeric. The field names become upper-case with it.
        line.to_upper();
        GlDocumentSorter.sortVars.AddAsPointer(std::make_unique<SortVar>(line));
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of DocumentSorter-SortVar object at line %1%",
                 u"Unerwartetes Ende des DocumentSorter-SortVar-Objektes auf Zeile %1%",
                 reader.getPosition());
}

void Read_DocumentSorter(LineReaderC& reader)
{
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return;
        ListT<StringC> words;
        line.tokenizer(u' ', words, /*skipEmpty=*/true);
        StringC keyword = words[0];
        keyword.to_upper();
        StringC const value = words.count() > 1 ? words[1] : StringC();
        if (keyword == u"ENABLED") {
            // Any non-zero number is stored as 1.
            GlDocumentSorter.enabled = value.to_int() != 0 ? 1 : 0;
        } else if (keyword == u"SORTVARS" && value == u"{") {
            Read_DocumentSorter_SortVars(reader);
        } else {
            // A SORTVARS line whose second word is not "{" also ends the run here.
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in DocumentSorter object at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im DocumentSorter-Objekt auf Zeile %2%", keyword,
                         reader.getPosition());
        }
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of DocumentSorter object at line %1%",
                 u"Unerwartetes Ende des DocumentSorter-Objektes auf Zeile %1%", reader.getPosition());
}

/*
 * Turns each non-empty line of a DOCREC object into one entry of GlDocumentRecList, in the order
 * read. Read_DocRec takes the entry's name from the first word and hands the rest to the block
 * form or the one-line form of DocumentRec::Read; both fill the recognition condition and the file
 * name. All levels pull from the same reader, so a block must consume its own closing line, or the
 * level above would take that brace for its own end.
 */
#include "config/DocumentRec.h"

#include "config/ConfigFailures.h"
#include "core/LineReaderC.h"

DocumentRecListType GlDocumentRecList;

namespace {

// Blank-separated words of a line.
ListT<StringC> wordsOf(StringC const& line)
{
    ListT<StringC> words;
    line.tokenizer(u' ', words, /*skipEmpty=*/true);
    return words;
}

bool isRecognitionKeyword(StringC const& keyword)
{
    return keyword == u"REC" || keyword == u"RECOGNITION";
}

// "(name)" without its parentheses and the blanks around the name.
StringC tciFileNameOf(StringC const& word)
{
    // "(extra.tci)" becomes "extra.tci"; a word without the closing parenthesis loses only its
    // first character.
    StringC name(word.view().substr(1));
    if (name.endsWith(StringC(u')')))
        name.remove(name.length() - 1, 1);
    return name.trim();
}

} // namespace

void DocumentRec::Read(LineReaderC& reader)
{
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return;
        ListT<StringC> const words = wordsOf(line);
        StringC keyword = words[0];
        keyword.to_upper();
        if (isRecognitionKeyword(keyword)) {
            // A block moves the reader on, so `line` is not used after this call.
            if (words.count() > 1 && words[1] == u"{") {
                recognition.set(reader);
                continue;
            }
            // The short form follows the keyword and the one character after it.
            int const rest_start = words[0].length() + 1;
            // For "REC A = B" the rest starts at 3 + 1 = 4 and gives "A = B", blanks included; a
            // bare "REC" gives an empty text.
            StringC const text =
                rest_start < line.length() ? StringC(line.view().substr(rest_start)) : StringC();
            recognition.set(text, reader);
        } else if (keyword == u"TCIFILENAME") {
            tciFileName = words.count() > 1 ? words[1] : StringC();
        } else {
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in DocumentRec object at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im DocumentRec-Objekt auf Zeile %2%", keyword,
                         reader.getPosition());
        }
    }
    // Reached only when the input ends before the closing brace; the call does not return.
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of DocumentRec object at line %1%",
                 u"Unerwartetes Ende des DocumentRec-Objektes auf Zeile %1%", reader.getPosition());
}

void DocumentRec::Read(StringC const& line, LineReaderC& reader)
{
    ListT<StringC> const words = wordsOf(line);
    // Starts at 1 because word 0 is the entry's name, which Read_DocRec has already stored. The
    // file name and the condition may come in either order, since the leading parenthesis alone
    // tells them apart.
    for (int i = 1; i < words.count(); ++i) {
        if (words[i][0] == u'(')
            tciFileName = tciFileNameOf(words[i]);
        else
            recognition.set(words[i], reader);
    }
}

void Read_DocRec(LineReaderC& reader)
{
    while (!reader.eof()) {
        // A copy: reading the entry moves the reader on.
        StringC const line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return;
        ListT<StringC> const words = wordsOf(line);
        DocumentRec& entry = GlDocumentRecList.AddNew();
        entry.name = words[0];
        entry.name.to_upper();
        if (words.count() > 1 && words[1] == u"{")
            entry.Read(reader);
        else
            entry.Read(line, reader);
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of DocRec object at line %1%",
                 u"Unerwartetes Ende des DocRec-Objektes auf Zeile %1%", reader.getPosition());
}

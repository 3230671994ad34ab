/*
 * Reads IPDFPAGE definitions, whether they stand at top level or nested in another object. The
 * container creates a page under a name not yet in it and lets the page read its body, where each
 * line's keyword selects a handler from kPageKeywords. The handlers here take every line they are
 * given, so a body fails on an unknown keyword or a missing closing line, not on an odd value of
 * ENDOFFORM or TRASH.
 */
#include "config/IPDFPageC.h"

#include <memory>
#include <string_view>

#include "config/ConfigFailures.h"
#include "config/IPDFObjectLine.h"
#include "config/KeywordTable.h"
#include "core/LineReaderC.h"

IPDFPagesC GlIPDFPages;

namespace {

constexpr int kRedefinitionExitCode = -312;

// Maps a word of the file to the stored setting. The numbers on the two sides differ: "-1" is
// stored as 1, "1" as 2 and "2" as 3, so the file's number must not be converted directly.
struct EndOfFormRow
{
    std::u16string_view value;
    int32_t endOfForm;
};
// The values of ENDOFFORM, upper-cased; any other value leaves the setting as it was.
constexpr EndOfFormRow kEndOfFormValues[] = {
    {u"BEFORE", IPDFPageC::kEndOfFormBefore},
    {u"-1", IPDFPageC::kEndOfFormBefore},
    {u"AFTER", IPDFPageC::kEndOfFormAfter},
    {u"1", IPDFPageC::kEndOfFormAfter},
    {u"BEFOREAFTER", IPDFPageC::kEndOfFormBeforeAndAfter},
    {u"2", IPDFPageC::kEndOfFormBeforeAndAfter},
    {u"NONE", IPDFPageC::kEndOfFormNone},
    {u"0", IPDFPageC::kEndOfFormNone},
};

bool readConditions(IPDFPageC& page, IPDFObjectLine const& line, LineReaderC& reader)
{
    readIPDFConditions(page.recognition, line, reader);
    return true;
}

bool readCalc(IPDFPageC& page, IPDFObjectLine const&, LineReaderC& reader)
{
    page.calc.Read(reader);
    return true;
}

bool setEndOfForm(IPDFPageC& page, IPDFObjectLine const& line, LineReaderC&)
{
    StringC value = line.rest;
    value.to_upper();
    for (EndOfFormRow const& row : kEndOfFormValues) {
        if (value.view() == row.value) {
            page.endOfForm = row.endOfForm;
            break;
        }
    }
    // True even when no row matched: an unknown value is passed over and does not end the run.
    return true;
}

bool setTrash(IPDFPageC& page, IPDFObjectLine const& line, LineReaderC&)
{
    StringC value = line.rest;
    // Any value but "1" switches trash off, "YES" included, so a later TRASH line can undo an
    // earlier one.
    page.trash = value.to_upper() == u"1";
    return true;
}

// In the order in which a keyword is tested.
constexpr IPDFKeywordRow<IPDFPageC> kPageKeywords[] = {
    {u"REC", &readConditions}, {u"RECOGNITION", &readConditions},
    {u"CALC", &readCalc},      {u"ENDOFFORM", &setEndOfForm},
    {u"TRASH", &setTrash},
};

} // namespace

IPDFPageC::IPDFPageC(StringC const& name) : name(name) {}

void IPDFPageC::Read(LineReaderC& reader)
{
    bool const closed = readIPDFObjectBody(reader, [&](IPDFObjectLine const& line) {
        IPDFKeywordRow<IPDFPageC> const* row = findKeywordRow(kPageKeywords, line.keyword);
        if (row == nullptr || !row->handle(*this, line, reader))
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in IPDFPage object '%3%' at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im IPDFPage-Objekt '%3%' auf Zeile %2%",
                         line.keyword, reader.getPosition(), name);
    });
    if (!closed)
        endConfigRun(kUnexpectedEndExitCode, u"unexpected end of IPDFPage object '%2%' at line %1%",
                     u"Unerwartetes Ende des IPDFPage-Objektes '%2%' auf Zeile %1%", reader.getPosition(),
                     name);
}

void IPDFPagesC::Read(LineReaderC& reader, StringC const& name)
{
    // Looks in this container alone; the same name may also be defined in another one, for
    // instance at top level and inside a document.
    if (Find(name) != nullptr)
        endConfigRun(kRedefinitionExitCode, u"TCI file: tryed to redefine IPDFPage '%1%'",
                     u"Doppelte Definition der IPDFPage '%1%' beim Laden der TCI", name);
    auto page = std::make_unique<IPDFPageC>(name);
    IPDFPageC& added = *page;
    // The container takes ownership before the body is read, and reading goes on through the
    // reference.
    AddAsPointer(std::move(page));
    added.Read(reader);
}

/*
 * Reads IPDFDOC definitions and keeps them by name. The container's Read refuses a name it already
 * holds, adds an empty definition and then has that definition read its own body. Each body line
 * arrives cut into an IPDFObjectLine; its keyword picks a row of kDocumentKeywords, and the row's
 * handler stores the value or reads on from the same reader when the keyword opens a block. A
 * keyword without a row and a handler that answers false end the run with the same message.
 */
#include "config/IPDFDocC.h"

#include <memory>

#include "config/ConfigFailures.h"
#include "config/IPDFObjectLine.h"
#include "config/KeywordTable.h"
#include "core/LineReaderC.h"

IPDFDocsC GlIPDFDocs;

namespace {

constexpr int kRedefinitionExitCode = -312;

bool readConditions(IPDFDocC& document, IPDFObjectLine const& line, LineReaderC& reader)
{
    readIPDFConditions(document.recognition, line, reader);
    return true;
}

// BEFORECALC and AFTERCALC: the lines that follow are the block, whatever stands after the keyword.
bool readBeforeCalc(IPDFDocC& document, IPDFObjectLine const&, LineReaderC& reader)
{
    document.beforeCalc.Read(reader);
    return true;
}

bool readAfterCalc(IPDFDocC& document, IPDFObjectLine const&, LineReaderC& reader)
{
    document.afterCalc.Read(reader);
    return true;
}

bool setDefaultPage(IPDFDocC& document, IPDFObjectLine const& line, LineReaderC&)
{
    // The whole rest is the name, upper-cased because definition names are stored that way and
    // compare exactly. A second DEFAULTPAGE line replaces the first.
    document.defaultPage = line.rest;
    document.defaultPage.to_upper();
    return true;
}

bool setPages(IPDFDocC& document, IPDFObjectLine const& line, LineReaderC& reader)
{
    document.pages.Set(line.rest, reader);
    return true;
}

bool readNestedPage(IPDFDocC& document, IPDFObjectLine const& line, LineReaderC& reader)
{
    // "IPDFPAGE cover {" gives the name COVER and the brace "{". In "IPDFPAGE {" the brace lands
    // in the name and the second word is empty, so the line is refused.
    if (line.brace != u"{")
        return false;
    document.nestedPages.Read(reader, line.name);
    return true;
}

// In the order in which a keyword is tested.
constexpr IPDFKeywordRow<IPDFDocC> kDocumentKeywords[] = {
    {u"REC", &readConditions},      {u"RECOGNITION", &readConditions}, {u"BEFORECALC", &readBeforeCalc},
    {u"AFTERCALC", &readAfterCalc}, {u"DEFAULTPAGE", &setDefaultPage}, {u"PAGES", &setPages},
    {u"IPDFPAGE", &readNestedPage},
};

} // namespace

IPDFDocC::IPDFDocC(StringC const& name) : name(name) {}

void IPDFDocC::Read(LineReaderC& reader)
{
    bool const closed = readIPDFObjectBody(reader, [&](IPDFObjectLine const& line) {
        IPDFKeywordRow<IPDFDocC> const* row = findKeywordRow(kDocumentKeywords, line.keyword);
        // The null test must come first, as the handler is called through the row.
        if (row == nullptr || !row->handle(*this, line, reader))
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in IPDFDoc object '%3%' at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im IPDFDoc-Objekt '%3%' auf Zeile %2%",
                         line.keyword, reader.getPosition(), name);
    });
    if (!closed)
        endConfigRun(kUnexpectedEndExitCode, u"unexpected end of IPDFDoc object '%2%' at line %1%",
                     u"Unerwartetes Ende des IPDFDoc-Objektes '%2%' auf Zeile %1%", reader.getPosition(),
                     name);
}

void IPDFDocsC::Read(LineReaderC& reader, StringC const& name)
{
    if (Find(name) != nullptr)
        endConfigRun(kRedefinitionExitCode, u"TCI file: tryed to redefine IPDFDoc '%1%'",
                     u"Doppelte Definition der IPDFDoc '%1%' beim Laden der TCI", name);
    auto document = std::make_unique<IPDFDocC>(name);
    // Taken before the move, which leaves the unique_ptr null; the definition itself stays where
    // it is on the heap.
    IPDFDocC& added = *document;
    AddAsPointer(std::move(document));
    added.Read(reader);
}

/*
 * Reads the IPDFRECOGNITION object and later picks the document and page definition for each page
 * of the input. Reading empties GlIPDFRecognition and refills it through the handlers in
 * kRecognitionKeywords. Names are stored as text and resolved at look-up, so a list may name a
 * definition that is read later. Both recognize methods hand choose() their list, default and a
 * resolver, and differ in where names are searched and in the messages. The document found by
 * recognizeDocument is what recognizePage needs to choose a page.
 */
#include "config/IPDFRecognitionC.h"

#include "config/ConfigFailures.h"
#include "config/IPDFObjectLine.h"
#include "config/KeywordTable.h"
#include "core/LineReaderC.h"

IPDFRecognitionC GlIPDFRecognition;

namespace {

// --- reading ----------------------------------------------------------------------------------------

bool setDefaultDocument(IPDFRecognitionC& recognition, IPDFObjectLine const& line, LineReaderC&)
{
    // DEFAULTFORM and DEFAULTDOC both end here, so the last of them in the object wins.
    // Upper-casing lets the name match the nested definitions, whose names are upper-cased when
    // the line is cut.
    recognition.defaultDocument = line.rest;
    recognition.defaultDocument.to_upper();
    return true;
}

bool setDocuments(IPDFRecognitionC& recognition, IPDFObjectLine const& line, LineReaderC& reader)
{
    recognition.documents.Set(line.rest, reader);
    return true;
}

bool readNestedPage(IPDFRecognitionC& recognition, IPDFObjectLine const& line, LineReaderC& reader)
{
    // Without "{" as the second word after the keyword there is no body to read; answering false
    // makes the caller end the run.
    if (line.brace != u"{")
        return false;
    recognition.nestedPages.Read(reader, line.name);
    return true;
}

bool readNestedDocument(IPDFRecognitionC& recognition, IPDFObjectLine const& line, LineReaderC& reader)
{
    if (line.brace != u"{")
        return false;
    // Consumes the nested body with its closing line, so the outer loop goes on with the line
    // after it. IPDFFORM and IPDFDOC fill the same container, and a name used under both counts as
    // a redefinition.
    recognition.nestedDocuments.Read(reader, line.name);
    return true;
}

// In the order in which a keyword is tested.
constexpr IPDFKeywordRow<IPDFRecognitionC> kRecognitionKeywords[] = {
    {u"DEFAULTFORM", &setDefaultDocument},
    {u"DEFAULTDOC", &setDefaultDocument},
    {u"FORMS", &setDocuments},
    {u"DOCS", &setDocuments},
    {u"IPDFPAGE", &readNestedPage},
    {u"IPDFFORM", &readNestedDocument},
    {u"IPDFDOC", &readNestedDocument},
};

// --- look-up ----------------------------------------------------------------------------------------

// The messages of one kind of choice; %2% is the document's name where pages are chosen.
struct ChoiceMessages
{
    char16_t const* unknownEnglish; // %1% = the name that resolves to nothing
    char16_t const* unknownGerman;
    char16_t const* noneEnglish; // %1% = the page of the input
    char16_t const* noneGerman;
};

// These texts have no %2%, and recognizeDocument passes an empty owner.
constexpr ChoiceMessages kDocumentChoice = {
    u"unable to find IPDFDoc '%1%' called from IPDFRecognition",
    u"Das IPDFDoc '%1%' der IPDFRecognition kann nicht gefunden werden",
    u"there is no IPDFDoc in IPDFRecognition for Input Page '%1%'",
    u"Fuer den Datenstrom-Seite '%1%' wurde in der IPDFRecognition kein IPDFDoc erkannt",
};

constexpr ChoiceMessages kPageChoice = {
    u"unable to find IPDFPage '%1%' called from IPDFForm '%2%'",
    u"Die IPDFPage '%1%' der IPDFForm '%2%' kann nicht gefunden werden",
    u"there is no IPDFPage in IPDFForm '%2%' for Input Page '%1%'",
    u"Fuer den Datenstrom-Seite '%1%' wurde in der IPDFForm '%2%' keine IPDFPage erkannt",
};

// Tries the listed definitions in order, then the default. A listed name is resolved only when the
// definitions before it did not hold; a default that is given but resolves to nothing is reported by
// its name, a missing default as a page nothing recognises.
template <class Definition, class Resolve>
Definition const& choose(StringListEntryC const& names, StringC const& defaultName, Resolve const& resolve,
                         JFStatementListReferenceList const& scopes, StringC const& inputPage,
                         StringC const& owner, ChoiceMessages const& messages)
{
    // Turns a name into a definition or ends the run. The dereference relies on endConfigRun not
    // coming back.
    auto const resolved = [&](StringC const& name) -> Definition const& {
        Definition const* definition = resolve(name);
        if (definition == nullptr)
            endConfigRun(kIPDFDefinitionNotFoundExitCode, messages.unknownEnglish, messages.unknownGerman,
                         name, owner);
        return *definition;
    };
    // With the list A, B and the default C, B is not looked up if A's conditions hold. If they do
    // not hold and B is undefined, the run ends over B, although C might exist.
    for (int i = 0; i < names.count(); ++i) {
        Definition const& candidate = resolved(names[i]);
        if (candidate.recognition.process(scopes))
            return candidate;
    }
    if (defaultName.is_null())
        endConfigRun(kIPDFDefinitionNotFoundExitCode, messages.noneEnglish, messages.noneGerman, inputPage,
                     owner);
    // The default is taken without testing its own conditions.
    return resolved(defaultName);
}

} // namespace

// Clears all four members; one left out would carry over from an earlier IPDFRECOGNITION object
// into the next.
void IPDFRecognitionC::reset()
{
    documents.Flush();
    defaultDocument.flush();
    nestedDocuments.Flush();
    nestedPages.Flush();
}

IPDFDocC const* IPDFRecognitionC::findDocument(StringC const& name) const
{
    // A nested definition hides one of the same name at top level.
    if (IPDFDocC const* nested = nestedDocuments.Find(name))
        return nested;
    return GlIPDFDocs.Find(name);
}

IPDFPageC const* IPDFRecognitionC::findPage(IPDFDocC const& document, StringC const& name) const
{
    // Searched from the innermost holder outwards: if the document and the top level both define
    // COVER, this document gets its own, while a document without one gets the recognition's or
    // the top-level page.
    if (IPDFPageC const* in_document = document.nestedPages.Find(name))
        return in_document;
    if (IPDFPageC const* nested = nestedPages.Find(name))
        return nested;
    return GlIPDFPages.Find(name);
}

IPDFDocC const& IPDFRecognitionC::recognizeDocument(JFStatementListReferenceList const& scopes,
                                                    StringC const& inputPage) const
{
    auto const resolve = [this](StringC const& name) { return findDocument(name); };
    // The result is a reference into nestedDocuments or GlIPDFDocs, which own the definitions, so
    // it must not be used after a reset() of this object. The definition type is given explicitly
    // because it cannot be deduced from the resolver.
    return choose<IPDFDocC>(documents, defaultDocument, resolve, scopes, inputPage, StringC(),
                            kDocumentChoice);
}

IPDFPageC const& IPDFRecognitionC::recognizePage(IPDFDocC const& document,
                                                 JFStatementListReferenceList const& scopes,
                                                 StringC const& inputPage) const
{
    // The document is captured so that its nested pages are searched first; its name goes along
    // below to fill %2% of the messages.
    auto const resolve = [this, &document](StringC const& name) { return findPage(document, name); };
    return choose<IPDFPageC>(document.pages, document.defaultPage, resolve, scopes, inputPage, document.name,
                             kPageChoice);
}

void Read_IPDFRecognition(LineReaderC& reader)
{
    // The last object of the file is the one in force, nested definitions included.
    IPDFRecognitionC& recognition = GlIPDFRecognition;
    // Must come before the body is read: names left from an earlier object would make equal nested
    // names look like redefinitions.
    recognition.reset();
    bool const closed = readIPDFObjectBody(reader, [&](IPDFObjectLine const& line) {
        IPDFKeywordRow<IPDFRecognitionC> const* row = findKeywordRow(kRecognitionKeywords, line.keyword);
        if (row == nullptr || !row->handle(recognition, line, reader))
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in IPDFRecognition object at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im IPDFRecognition-Objekt auf Zeile %2%",
                         line.keyword, reader.getPosition());
    });
    if (!closed)
        endConfigRun(kUnexpectedEndExitCode, u"unexpected end of IPDFRecognition object at line %1%",
                     u"Unerwartetes Ende des IPDFRecognition-Objektes auf Zeile %1%", reader.getPosition());
}

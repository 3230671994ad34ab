/*
 * Carries out an XML page-selection job. ConvertXML2Brevantis pulls items from the reader until it
 * meets the root element, keeps the root's href as the default file, then reads one child tree at
 * a time and gives it to PageSelectionJob. That object gathers job variables and turns selections
 * and collections into calls of the page processing. Because the variables gather while the job is
 * read, a selection sees those placed before it and not those after it. ProcessBrevantisXMLFile
 * wraps this and ends the run on a missing file or a failed conversion.
 */
#include "app/PageSelectionJob.h"

#include <algorithm>
#include <memory>

#include "app/PageCollectionC.h"
#include "app/XMLReadHandle.h"
#include "app/XMLStatementConversion.h"
#include "app/xStream_File.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/FileNameReference.h"
#include "core/SystemServices.h"
#include "core/XML_Bit.h"
#include "core/XML_Parser.h"
#include "statements/JFStatementList.h"

namespace {

constexpr int kInputFileExitCode = -4;
constexpr int kXMLExitCode = -3000;

// Element and attribute names of the job file, compared exactly.
constexpr const char16_t* kVariables = u"variables";
constexpr const char16_t* kVariable = u"variable";
constexpr const char16_t* kPageSelection = u"pageSelection";
constexpr const char16_t* kPageCollection = u"pageCollection";

bool isElementNamed(const XML_Bit& bit, const char16_t* name)
{
    return bit.kind == XML_KindElement && bit.name == name;
}

// The `variable` children of a `variables` element, each with a non-empty name, into `variables`.
void setVariables(const XML_Bit& element, JFStatementList& variables)
{
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& variable = element.children[i];
        if (!isElementNamed(variable, kVariable))
            continue;
        StringC name = variable.attributes.Find(u"name");
        if (name.is_null())
            continue;
        EndRunForNamelessName(name);
        // Variables are stored under upper-case names, so `city` and `City` in a job both address
        // CITY.
        name.to_upper();
        variables.SetField(name, variable.text, 0, false);
    }
}

void setVariablesOfChildren(const XML_Bit& element, JFStatementList& variables)
{
    for (int i = 0; i < element.children.count(); ++i)
        if (isElementNamed(element.children[i], kVariables))
            setVariables(element.children[i], variables);
}

// Overwrites just the members whose attributes are present, so a default such as the file name
// must be set before the call. Unknown attributes are ignored, and a suppressPDFReading value
// other than exactly "true" or "false", for example "TRUE", leaves the member as it was.
void applySelectionAttributes(const XML_Bit& element, PageSelectionC& selection)
{
    for (int i = 0; i < element.attributes.count(); ++i) {
        const XML_Attribut& attribute = element.attributes[i];
        if (attribute.name == "href")
            selection.fileName = FileNameOfReference(attribute.value);
        else if (attribute.name == "from")
            selection.fromPage = attribute.value.to_int();
        else if (attribute.name == "to")
            selection.toPage = attribute.value.to_int();
        else if (attribute.name == "docID")
            selection.docID = attribute.value;
        else if (attribute.name == "suppressPDFReading" && attribute.value == "true")
            selection.suppressPDFReading = true;
        else if (attribute.name == "suppressPDFReading" && attribute.value == "false")
            selection.suppressPDFReading = false;
    }
}

// The state of one job while its elements are read.
class PageSelectionJob
{
  public:
    explicit PageSelectionJob(StringC defaultFile) : defaultFile_(std::move(defaultFile)) {}

    void handle(const XML_Bit& element)
    {
        if (isElementNamed(element, kVariables))
            setVariables(element, jobVariables_);
        else if (isElementNamed(element, kPageSelection))
            processSelection(element);
        else if (isElementNamed(element, kPageCollection))
            processCollection(element);
    }

  private:
    void processSelection(const XML_Bit& element)
    {
        PageSelectionC selection;
        selection.fileName = defaultFile_;
        applySelectionAttributes(element, selection);
        // The assignment replaces the whole list, so it has to come before the selection's own
        // variables are set. It works on a copy: what the selection adds does not reach
        // jobVariables_ or later selections.
        if (jobVariables_.Size() > 0)
            selection.variables = jobVariables_;
        setVariablesOfChildren(element, selection.variables);
        // A selection that names no file, in a job without a default file, has nothing to read.
        if (selection.fileName.is_used())
            ProcessBrevantisFileAsSelection(selection);
    }

    void processCollection(const XML_Bit& element)
    {
        PageCollectionC collection;
        collection.docID = element.attributes.Find(u"docID");
        if (jobVariables_.Size() > 0)
            collection.variables = jobVariables_;
        // The collection's own variables count wherever they stand among its selections.
        setVariablesOfChildren(element, collection.variables);
        // The collection's docID must already be read here, because it is passed on to selections
        // that have none of their own.
        for (int i = 0; i < element.children.count(); ++i)
            if (isElementNamed(element.children[i], kPageSelection))
                collection.selections.push_back(collectedSelection(element.children[i], collection.docID));
        // Selections without a file are dropped rather than failing the collection: of three
        // selections with one lacking a file, two are processed. If none remains, the collection
        // is skipped.
        auto& selections = collection.selections;
        selections.erase(std::remove_if(selections.begin(), selections.end(),
                                        [](const auto& selection) { return selection->fileName.is_null(); }),
                         selections.end());
        if (!selections.empty())
            ProcessBrevantisFileAsCollection(collection);
    }

    // Builds one member of a collection. The job variables are not copied in here, since
    // processCollection has put them into the collection's own list; the member carries just the
    // variables written inside it.
    std::unique_ptr<PageSelectionC> collectedSelection(const XML_Bit& element, const StringC& collectionDocID)
    {
        auto selection = std::make_unique<PageSelectionC>();
        selection->fileName = defaultFile_;
        applySelectionAttributes(element, *selection);
        if (selection->docID.is_null())
            selection->docID = collectionDocID;
        setVariablesOfChildren(element, selection->variables);
        return selection;
    }

    StringC defaultFile_;
    // Grows with each top-level variables element and is not cleared between selections.
    JFStatementList jobVariables_;
};

// Tells whether the reader's current item is an error and, if so, hands out its message. It has to
// be asked after a successful read and again after the read loop ends, since both can leave an
// error as the current item.
bool takeError(cXML_ReadHandle* handle, StringC& error)
{
    const cXML_Bit* item = handle->current;
    if (item == nullptr || item->type != cXML_Error)
        return false;
    error = StringC();
    error.set(item->message != nullptr ? item->message : "");
    return true;
}

} // namespace

StringC NormalizeFileName(const StringC& name)
{
    // The length test comes first, so that name[1] below exists. Network names must be sorted out
    // here too, or "//server/x" would pass for an absolute path.
    if (name.length() <= 2 || name.startsWith("\\\\") || name.startsWith("//"))
        return name;
    if (name[1] == u':' || name[0] == u'/') {
        StringC url = StringC(u"file:///") + name;
        url.replace_all(StringC(u"\\"), StringC(u"/"));
        return url;
    }
    return GetFullFileName(name);
}

std::string XMLJobLocalPath(const StringC& name)
{
    const BytestringC bytes(name.startsWith("/") ? name : GetFullFileName(name));
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

void ProcessBrevantisXMLFile(StringC& fileName)
{
    if (!FileExists(fileName))
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening XML input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der XML-Input-Datei '%1%'"), fileName, StringC(),
                     StringC(), StringC());
    StringC error;
    if (!ConvertXML2Brevantis(fileName, error))
        SysLog.Exit2(kXMLExitCode, StringC(u"XML '%1%'"), StringC(u"XML '%1%'"), error, StringC(), StringC(),
                     StringC());
}

bool ConvertXML2Brevantis(const StringC& fileName, StringC& error)
{
    cXML_ReadHandle* handle = nullptr;
    const bool opened = cXML_OpenEstablishment(XMLJobLocalPath(fileName).c_str(), handle) != 0;
    // The owner takes the handle before the result of the open is checked, so the early return for
    // a failed open passes through it as well.
    const XMLReadHandleOwner owner(handle);
    if (!opened) {
        error = StringC();
        error.set(handle->errorText != nullptr ? handle->errorText : "");
        return false;
    }
    StringC defaultFile;
    bool rootFound = false;
    // Items before the root, such as a declaration or a comment, carry no element name and are
    // skipped. rootFound is tested before the read, so that no item after the root is consumed
    // here; the next read belongs to the tree loop.
    while (!rootFound && cXML_ReadBit(handle)) {
        if (takeError(handle, error))
            return false;
        const cXML_Bit* item = handle->current;
        if (item->elementName == nullptr)
            continue;
        rootFound = true;
        for (int i = 0; i < item->attributeCount; ++i)
            if (StringC(item->attributes[i]->name) == "href")
                defaultFile = FileNameOfReference(StringC(item->attributes[i]->value));
    }
    // An input that ends without a root and without an error counts as a success with nothing to
    // do.
    if (!rootFound)
        return !takeError(handle, error);
    PageSelectionJob job(defaultFile);
    while (cXML_ReadBit_Tree(handle)) {
        if (takeError(handle, error))
            return false;
        // Only elements act; the line breaks between them need no tree of their own.
        if (!is_element(handle->current))
            continue;
        // The tree lives for one pass of the loop, so memory use follows the largest top-level
        // element and not the whole job.
        XML_Bit element;
        element.set(handle->current);
        element.KillFillTextBits(true);
        element.KillPI(true);
        job.handle(element);
    }
    // The loop ends both at the end of the input and when a read fails; this check tells the two
    // apart.
    return !takeError(handle, error);
}

#include "app/XMLDataStream.h"

#include <memory>

#include "app/InputDispatch.h"
#include "app/PageSelectionJob.h"
#include "app/XMLReadHandle.h"
#include "app/XMLSettingsC.h"
#include "app/XMLStatementConversion.h"
#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "core/XML_Parser.h"
#include "document/Document.h"
#include "document/RunGlobals.h"
#include "statements/JFStatementList.h"

const StringC STXXML_DOCNAMEs(u"STXXML_DOCNAME");

namespace {

constexpr int kInputFileExitCode = -4;
constexpr int kXMLExitCode = -3000;

// The name of a document element that the program wrote itself and that names no document kind.
constexpr const char16_t* JZ_DOC_TAGs = u"JZ_DOC_TAG";

bool holdsData(const Document& document)
{
    return document.Size() > 0 || document.positions.Size() > 0;
}

// Copies the list level's statements in front of the document's own, in their order.
void takeListLevel(const JFStatementList& listLevel, Document& document)
{
    for (int i = 0; i < listLevel.Size(); ++i)
        document.AddAt(listLevel[i], i);
}

// The name corrections and globals of a converted document, in the order the XML ini file's
// switches depend on each other: numbering sees the namespaced names, the prefixes go after.
void completeDocument(JFStatementList& listLevel, Document& document)
{
    if (GlXML.incrementDuplicatedFieldNames)
        CorrectDoubleNames(listLevel);
    takeListLevel(listLevel, document);
    if (GlXML.incrementDuplicatedFieldNames)
        CorrectDoubleNames(document);
    for (int i = 0; i < document.Size(); ++i)
        document[i].type = jfGlobal;
    if (document.name != JZ_DOC_TAGs)
        document.AddAtAsPointer(std::make_unique<JFStatement>(STXXML_DOCNAMEs, document.name, jfGlobal), 0);
    if (GlXML.ignoreNamespacePrefix)
        CorrectNameSpacedNames(document);
    CorrectGroups(document);
    if (GlXML.removeTrailingNumbersFromPositionNames)
        RemoveTrailingNumbersFromPositionNames(document);
}

// In list mode the root's start tag gives the list level its name and fields. False at the end of
// the input or at a parser error.
bool readListRoot(cXML_ReadHandle* handle, JFStatementList& listLevel)
{
    while (cXML_ReadBit(handle)) {
        const cXML_Bit* item = handle->current;
        if (item->type == cXML_Error)
            return false;
        if (item->elementName != nullptr) {
            interpret_bit(false, item, listLevel, listLevel);
            return true;
        }
    }
    return false;
}

bool isText(const cXML_Bit* item)
{
    return item->type == cXML_PCData || item->type == cXML_CData;
}

// The document element whose start tag was just read, converted one child subtree at a time as
// interpret_bit(true, ...) converts it whole: a file that is one document is never held as a tree.
// False at a parser error.
bool readDocumentElement(cXML_ReadHandle* handle, Document& document, JFStatementList& listLevel)
{
    const StringC name(handle->current->elementName);
    document.FlushAll();
    interpret_bit_attrs(/*top=*/true, handle->current, document);
    int children = 0;
    StringC onlyText;
    while (cXML_ReadBit_Tree(handle)) {
        const cXML_Bit* item = handle->current;
        if (item->type == cXML_Error)
            return false;
        if (item->type == cXML_End)
            break;
        if (++children == 1 && isText(item))
            onlyText = StringC(item->text1);
        else if (is_element(item))
            interpret_child(item, document);
    }
    if (children == 1 && onlyText.is_used())
        listLevel.PushBackNewField(name)->value = onlyText;
    document.name = name;
    document.name.to_upper();
    return true;
}

bool endsInError(cXML_ReadHandle* handle, StringC& error)
{
    const cXML_Bit* item = handle->current;
    if (item == nullptr || item->type != cXML_Error)
        return false;
    error = StringC();
    error.set(item->message != nullptr ? item->message : "");
    return true;
}

} // namespace

void ProcessXMLFile(const StringC& fileName, int listMode)
{
    Read_XML_INI(RunSettings.XMLINIs);
    if (!FileExists(fileName))
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening XML input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der XML-Input-Datei '%1%'"), fileName, StringC(),
                     StringC(), StringC());
    const bool list = listMode != 0 || GlXML.firstTagIsOnlyListTag != 0;
    StringC error;
    if (!ConvertXML2Fld(fileName, list, error))
        SysLog.Exit2(kXMLExitCode, StringC(u"XML '%1%'"), StringC(u"XML '%1%'"), error, StringC(), StringC(),
                     StringC());
}

bool ConvertXML2Fld(const StringC& fileName, bool listMode, StringC& error)
{
    cXML_ReadHandle* handle = nullptr;
    if (!cXML_OpenEstablishment(XMLJobLocalPath(fileName).c_str(), handle)) {
        const XMLReadHandleOwner failed(handle);
        error = StringC();
        error.set(handle->errorText != nullptr ? handle->errorText : "");
        return false;
    }
    return ConvertXMLEstablishment2Fld(handle, listMode, error);
}

bool ConvertXMLEstablishment2Fld(cXML_ReadHandle* handle, bool listMode, StringC& error)
{
    const XMLReadHandleOwner owner(handle);
    JFStatementList listLevel;
    if (listMode && !readListRoot(handle, listLevel))
        return !endsInError(handle, error);
    auto document = std::make_unique<Document>();
    // Without list mode the document element is read item by item, its children subtree by subtree.
    while (listMode ? cXML_ReadBit_Tree(handle) : cXML_ReadBit(handle)) {
        if (endsInError(handle, error))
            return false;
        if (!listMode && handle->current->type == cXML_Start) {
            if (!readDocumentElement(handle, *document, listLevel)) {
                endsInError(handle, error);
                return false;
            }
        } else {
            interpret_bit(true, handle->current, *document, listLevel);
        }
        if (!holdsData(*document))
            continue;
        completeDocument(listLevel, *document);
        ProcessInputDocument(*document);
        document = std::make_unique<Document>();
    }
    return !endsInError(handle, error);
}

void RemoveTrailingNumbers(StringC& name)
{
    // The rule is that of the expression ^(.*\D+)[0-9]+$, done by hand: a library regular
    // expression recurses once per character and would overflow the stack on a long name.
    int digitsFrom = name.length();
    while (digitsFrom > 0 && name[digitsFrom - 1] >= u'0' && name[digitsFrom - 1] <= u'9')
        --digitsFrom;
    if (digitsFrom == name.length() || digitsFrom == 0)
        return;
    name = StringC(name.view().data(), name.view().data() + digitsFrom);
}

void RemoveTrailingNumbersFromPositionNames(JFStatementList& list)
{
    PositionsType& positions = list.positions;
    for (int i = 0; i < positions.Size(); ++i) {
        RemoveTrailingNumbers(positions[i].name);
        RemoveTrailingNumbersFromPositionNames(positions[i]);
    }
    positions.NamesChanged();
}

#pragma once
// One loaded design: the path it was found under, its template, the links through which its page
// areas and subforms are found by name, the field-to-subform index and the design's document
// variables. The design registry creates a design, registers it and lets one reader fill it; it is
// not changed afterwards, except that the field-to-subform index is built on first use.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_FieldOccurrence.h"
#include "xfa/template/XDesign_PageSubformLink.h"
#include "xfa/template/XDesign_Template.h"

class PDFlibAdapter;
class XML_Bit;
class XDesign_PageSubform;

// Where names of designs, pages and subforms come from. The operator's names (TCI and ini files,
// the command line) are taken as written; names from document data must stay inside the design
// search list.
enum class XDesign_NameOrigin { Operator, DocumentData };

// The kind of a design, set by its reader.
enum XDesign_FormFileKind : int {
    XDesign_KindXFT = 0,
    XDesign_KindXDP = 1,
    XDesign_KindPDF = 2,
    XDesign_KindImage = 3
};

// A name/value variable of a design; the output copies them into the fields of every page printed
// on the design.
class XDesign_DocumentVariable
{
  public:
    XDesign_DocumentVariable() = default;
    XDesign_DocumentVariable(const StringC& variable, const StringC& content) : name(variable), value(content)
    {
    }
    StringC name;
    StringC value;
};

// Splits "design|part|..." into the design name before the first '|' and the trimmed part after it,
// up to the next '|'. `name` holds a '|'.
void XDesign_SplitDesignName(const StringC& name, StringC& design, StringC& part);

// The prefix of every document variable's name.
extern const StringC DOCVARs;

class XDesign_FormFile
{
  public:
    XDesign_FormFile();
    explicit XDesign_FormFile(const StringC& designPath);
    XDesign_FormFile(const XDesign_FormFile&) = delete;
    XDesign_FormFile& operator=(const XDesign_FormFile&) = delete;
    ~XDesign_FormFile();

    // The registry's key: the path the design was found under.
    const StringC& GetHashName() const { return path; }

    // Reads an XDP design; `designName` is the name the registry was asked for. False, with no
    // text, when the file holds no XDP package with a template; an unreadable file ends the run.
    bool Read_XDP(const StringC& designPath, const StringC& designName, StringC& errorText);
    // Reads a legacy XFT design. False, with no text, when the file holds no xfa element whose
    // first child is a template with content; an unreadable file ends the run.
    bool Read_XFT(const StringC& designPath, StringC& errorText);
    // A PDF or image design: one subform and one page area per page of the file, its page as
    // their background. False when the file has no page (no text) or the kit failed (its error
    // in `errorText`); a PDF that cannot be opened or analysed ends the run (-1201).
    bool Read_PDF(const StringC& designPath, bool allowMacro, StringC& errorText);
    bool Read_IMAGE(const StringC& designPath, StringC& errorText);

    // The page of this design, or of the design named before a '|' in `name`; the run ends when
    // there is none. `name` can come back changed: upper-cased, with "|1" appended.
    XDesign_PageSubform* getPage(StringC& name, XDesign_NameOrigin origin = XDesign_NameOrigin::Operator);
    // The same for a subform; with `tolerant` a design that cannot be found, or a subform this
    // design lacks, gives the empty subform.
    XDesign_PageSubform* getSubform(StringC& name, bool tolerant,
                                    XDesign_NameOrigin origin = XDesign_NameOrigin::Operator);
    // Files every field of the linked subforms under its name, once; a field in several subforms is
    // found in the first.
    void generateFieldSubformList();

    StringC path;
    XDesign_Template xfaTemplate;
    XDesign_PageSubformLinkList subformLinks;
    XDesign_PageSubformLinkList pageLinks;
    XDesign_FieldSubFormList fieldSubforms;
    StringC generator;
    StringC apiVersion;
    int kind = XDesign_KindXFT;
    ListT<XDesign_DocumentVariable> documentVariables{20, 20};
    // The root subform's name, kept for the design's TransPromo links.
    StringC transpromoRootName;
    // The design's contribution file in GlTP_ContributionFileList; -1 when it has none.
    int transpromoFile = -1;

  private:
    void readXfaInstruction(const StringC& text, bool withApiVersion);
    void loadTransPromoContribution(const StringC& designName);
    void collectDocumentVariables();
    void collectLegacyDocumentVariables(XML_Bit& templateElement);
    void warnDiscardedSubforms(const ListT<StringC>& names) const;
    void readDocumentVariables(PDFlibAdapter& kit, int document);
};

// The design of output pages that have none: it holds nothing, so only names that name a design
// themselves find a subform through it.
extern XDesign_FormFile EmptyFormFile;

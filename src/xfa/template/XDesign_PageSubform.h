#pragma once
// A "pageArea" or a "subform" of a template, and the pages of designs that are no templates (PDF
// and image designs, imported input pages): its box, its properties, its prototype stores and its
// children, all owned and copied deeply with it.
//
// Reading runs parent before children: the element's "proto" children are read into stores that
// stay searchable while its properties and children are read, and the child list builds the
// children. The walks over the finished template (reference names, field occurrence, the page and
// subform links of the design) run on it afterwards; from then on it is only read.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_KeepMargin.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/template/XDesign_Child.h"
#include "xfa/template/XDesign_FieldOccurrence.h"
#include "xfa/template/XDesign_Medium.h"
#include "xfa/template/XDesign_Occur.h"
#include "xfa/template/XDesign_Place.h"

#include <memory>

class XML_Bit;
class ProtoPointerList;
class XDesign_Proto;
class XDesign_Extras;
class XDesign_Desc;
class XDesign_ContentArea;
class XDesign_Border;
class XDesign_Para;
class XDesign_PageSubformLinkList;

// Where a page comes from; the drawing takes templates from their children and the others from
// the file in `basisFile`.
enum XDesign_BasisType : int {
    XDesign_BasisXFT = 0,
    XDesign_BasisXDP = 1,
    XDesign_BasisPDFDesign = 2,
    XDesign_BasisImportedPDF = 3,
    XDesign_BasisImportedTIFF = 4,
    XDesign_BasisImage = 5,
};

enum XDesign_Layout : int {
    XDesign_LayoutPosition = 0,
    XDesign_LayoutLrTb = 1,
    XDesign_LayoutRlTb = 2,
    XDesign_LayoutTb = 3,
    XDesign_LayoutTable = 4,
    XDesign_LayoutRow = 5,
};

class XDesign_PageSubform
{
  public:
    XDesign_PageSubform();
    XDesign_PageSubform(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    XDesign_PageSubform(const XDesign_PageSubform& other);
    XDesign_PageSubform& operator=(const XDesign_PageSubform& other);
    ~XDesign_PageSubform();

    // Back to the default numbers and switches; texts and lists stay.
    void init();
    // The stores of the "proto" children are searchable while the element's properties and
    // children are read; when it is done the stack is back where it was, so no cell outlives the
    // reading.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    void buildRefNames(const StringC& parentRefName);
    void ungroupAreas() { children.ungroupAreas(); }
    // Files the data fields of the direct draw and field children by name, with their positions
    // in `children`; nested page areas and subforms keep their own.
    void calculateFieldOccurrence();
    // Links the subforms looked up by name: named ones reached with an empty prefix below the
    // template's top level.
    void findSubforms(XDesign_PageSubformLinkList& subforms, int level, const StringC& prefix);
    // Links the page areas and gives each at least one content area.
    void findPages(XDesign_PageSubformLinkList& pages);
    bool existsTranspromoDefinitions() const;
    // The element, its children and the prototypes of its stores.
    long long countElements() const;

    XDesign_Place place;
    StringC id;
    StringC refName;
    StringC name;
    // The file a page of a PDF or image design or an imported page is taken from.
    StringC basisFile;
    StringC locale;
    int no = 0;
    int numbered = 1;
    bool allowMacro = true;
    // The positions of the data fields below this element, by field name.
    XDesign_FieldOccurrenceList fieldOccurrences;
    std::unique_ptr<XDesign_Border> border;
    ListT<XDesign_Proto> protos{4};
    XDesign_Medium medium;
    XDesign_Margin margin;
    std::unique_ptr<XDesign_Para> para;
    XDesign_Occur occur;
    XDesign_Keep keep;
    ListT<XDesign_Extras> extras{4};
    // Page areas only: the content areas of the page.
    ListT<XDesign_ContentArea> contentAreas{4};
    ListT<XDesign_Desc> descs{4};
    XDesign_ChildList children;
    int basisType = XDesign_BasisXDP;
    // true for "subform", false for "pageArea" and the pages of file designs
    bool isSubform = true;
    int presence = XDesign_PresenceVisible;
    int layout = XDesign_LayoutPosition;
    // Degrees the output page is turned by; set by the output before the page is drawn.
    int rotation = 0;
};

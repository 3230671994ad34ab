/*
 * Fills a store of prototypes from a "proto" element and finds them again by id. A table maps the
 * known element names to a pass and to a function that builds the object and appends it to the
 * matching list; set runs the passes in order over the same children, so simple kinds are ready
 * before the kinds built from them. Meanwhile the store is on the stack, which lets a prototype
 * use an earlier one from the same store. Counting and the Find methods are generated from one
 * macro list of kinds, whereas the table is kept by hand.
 */
#include "xfa/elements/XDesign_Proto.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Arc.h"
#include "xfa/elements/XDesign_Barcode.h"
#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Button.h"
#include "xfa/elements/XDesign_Caption.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/charts/XDesign_ChartAxis.h"
#include "xfa/charts/XDesign_ChartCircle3D.h"
#include "xfa/charts/XDesign_ChartDataPoint.h"
#include "xfa/charts/XDesign_ChartGraph.h"
#include "xfa/charts/XDesign_ChartLabel.h"
#include "xfa/charts/XDesign_ChartLegend.h"
#include "xfa/charts/XDesign_ChartSeries.h"
#include "xfa/elements/XDesign_CheckButton.h"
#include "xfa/elements/XDesign_ChoiceList.h"
#include "xfa/elements/XDesign_Color.h"
#include "xfa/elements/XDesign_Corner.h"
#include "xfa/elements/XDesign_DateTimeEdit.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_ExData.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Fill.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Format.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_ImageEdit.h"
#include "xfa/elements/XDesign_KeepMargin.h"
#include "xfa/elements/XDesign_Line.h"
#include "xfa/elements/XDesign_Linear.h"
#include "xfa/elements/XDesign_NumericEdit.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_PasswordEdit.h"
#include "xfa/elements/XDesign_Pattern.h"
#include "xfa/elements/XDesign_Picture.h"
#include "xfa/elements/XDesign_Radial.h"
#include "xfa/elements/XDesign_Rectangle.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/elements/XDesign_Solid.h"
#include "xfa/elements/XDesign_Stipple.h"
#include "xfa/elements/XDesign_TextEdit.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/template/XDesign_Area.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_ExclGroup.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_SubformSet.h"

#include <memory>

namespace {

// One element name a "proto" element may hold: the pass in which it is read and how.
struct ProtoEntry {
    // Runs from 1 to kPasses. A kind needs a higher pass than the kinds its elements may use:
    // color is in pass 3, fill in 5, border in 6, field in 14. Within one pass the XML order
    // counts, so a prototype of the same pass is found in this store only if it stands earlier.
    int pass;
    // Element name as written in the XML, unique in the table. It need not match the list: "axis"
    // goes to ChartAxisList, "field" and "draw" share DrawFieldList, and "subform" and "pageArea"
    // share PageSubformList, so a lookup by id in a shared list does not tell the two names apart.
    const char16_t* name;
    // Builds the object from `child` and gives it to the store. The entries are lambdas without
    // captures, which lets them convert to a plain function pointer; what they need comes in as
    // arguments. `handed` is the locale given to the store from outside, while `store.locale` is
    // the one in force inside it. With "de_DE" on the proto element and "en_US" handed in, a field
    // or caption is built with "de_DE", but a value, ui or chart with "en_US".
    void (*add)(XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed);
};

// Kinds are read pass by pass so that a prototype's "use" finds the kinds of earlier passes
// wherever they stand in the "proto" element.
const ProtoEntry kEntries[] = {
    {1, u"boolean", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.BooleanList.AddAsPointer(std::make_unique<XDesign_Boolean>(child, stack)); }},
    {1, u"date", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.DateList.AddAsPointer(std::make_unique<XDesign_Date>(child, stack)); }},
    {1, u"dateTime", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.DateTimeList.AddAsPointer(std::make_unique<XDesign_DateTime>(child, stack)); }},
    {1, u"time", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.TimeList.AddAsPointer(std::make_unique<XDesign_Time>(child, stack)); }},
    {1, u"decimal", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.DecimalList.AddAsPointer(std::make_unique<XDesign_Decimal>(child, stack)); }},
    {1, u"float", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.FloatList.AddAsPointer(std::make_unique<XDesign_Float>(child, stack)); }},
    {1, u"integer", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.IntegerList.AddAsPointer(std::make_unique<XDesign_Integer>(child, stack)); }},
    {1, u"text", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.TextList.AddAsPointer(std::make_unique<XDesign_Text>(child, stack)); }},
    {1, u"exData", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ExDataList.AddAsPointer(std::make_unique<XDesign_ExData>(child, stack)); }},
    {1, u"image", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ImageList.AddAsPointer(std::make_unique<XDesign_Image>(child, stack)); }},
    {1, u"picture", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.PictureList.AddAsPointer(std::make_unique<XDesign_Picture>(child, stack)); }},
    {1, u"para", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ParaList.AddAsPointer(std::make_unique<XDesign_Para>(child, stack)); }},
    {1, u"button", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ButtonList.AddAsPointer(std::make_unique<XDesign_Button>(child, stack)); }},
    {1, u"choiceList", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ChoiceListList.AddAsPointer(std::make_unique<XDesign_ChoiceList>(child, stack)); }},
    {1, u"dateTimeEdit", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.DateTimeEditList.AddAsPointer(std::make_unique<XDesign_DateTimeEdit>(child, stack)); }},
    {1, u"numericEdit", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.NumericEditList.AddAsPointer(std::make_unique<XDesign_NumericEdit>(child, stack)); }},
    {1, u"passwordEdit", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.PasswordEditList.AddAsPointer(std::make_unique<XDesign_PasswordEdit>(child, stack)); }},
    {1, u"textEdit", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.TextEditList.AddAsPointer(std::make_unique<XDesign_TextEdit>(child, stack)); }},
    {1, u"imageEdit", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ImageEditList.AddAsPointer(std::make_unique<XDesign_ImageEdit>(child, stack)); }},
    {1, u"barcode", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.BarcodeList.AddAsPointer(std::make_unique<XDesign_Barcode>(child, stack)); }},
    {2, u"desc", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.DescList.AddAsPointer(std::make_unique<XDesign_Desc>(child, stack)); }},
    {2, u"extras", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ExtrasList.AddAsPointer(std::make_unique<XDesign_Extras>(child, stack)); }},
    {2, u"format", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.FormatList.AddAsPointer(std::make_unique<XDesign_Format>(child, stack)); }},
    {3, u"margin", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.MarginList.AddAsPointer(std::make_unique<XDesign_Margin>(child, stack)); }},
    {3, u"color", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ColorList.AddAsPointer(std::make_unique<XDesign_Color>(child, stack)); }},
    {3, u"edge", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.EdgeList.AddAsPointer(std::make_unique<XDesign_Edge>(child, stack)); }},
    {3, u"solid", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.SolidList.AddAsPointer(std::make_unique<XDesign_Solid>(child, stack)); }},
    {4, u"corner", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.CornerList.AddAsPointer(std::make_unique<XDesign_Corner>(child, stack)); }},
    {4, u"stipple", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.StippleList.AddAsPointer(std::make_unique<XDesign_Stipple>(child, stack)); }},
    {4, u"linear", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.LinearList.AddAsPointer(std::make_unique<XDesign_Linear>(child, stack)); }},
    {4, u"radial", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.RadialList.AddAsPointer(std::make_unique<XDesign_Radial>(child, stack)); }},
    {4, u"pattern", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.PatternList.AddAsPointer(std::make_unique<XDesign_Pattern>(child, stack)); }},
    {4, u"line", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.LineList.AddAsPointer(std::make_unique<XDesign_Line>(child, stack)); }},
    {5, u"fill", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.FillList.AddAsPointer(std::make_unique<XDesign_Fill>(child, stack)); }},
    {6, u"border", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.BorderList.AddAsPointer(std::make_unique<XDesign_Border>(child, stack)); }},
    {6, u"arc", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ArcList.AddAsPointer(std::make_unique<XDesign_Arc>(child, stack)); }},
    {6, u"rectangle", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.RectangleList.AddAsPointer(std::make_unique<XDesign_Rectangle>(child, stack)); }},
    {7, u"font", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.FontList.AddAsPointer(std::make_unique<XDesign_Font>(child, stack)); }},
    {8, u"axis", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ChartAxisList.AddAsPointer(std::make_unique<XDesign_ChartAxis>(child, stack, handed)); }},
    {8, u"label", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ChartLabelList.AddAsPointer(std::make_unique<XDesign_ChartLabel>(child, stack)); }},
    {8, u"dataPoint", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ChartDataPointList.AddAsPointer(std::make_unique<XDesign_ChartDataPoint>(child, stack)); }},
    {9, u"graph", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ChartGraphList.AddAsPointer(std::make_unique<XDesign_ChartGraph>(child, stack, handed)); }},
    {9, u"legend", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ChartLegendList.AddAsPointer(std::make_unique<XDesign_ChartLegend>(child, stack, handed)); }},
    {9, u"series", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ChartSeriesList.AddAsPointer(std::make_unique<XDesign_ChartSeries>(child, stack)); }},
    {9, u"circle3D", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ChartCircle3DList.AddAsPointer(std::make_unique<XDesign_ChartCircle3D>(child, stack)); }},
    {10, u"chart", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ChartList.AddAsPointer(std::make_unique<XDesign_Chart>(child, stack, handed)); }},
    {11, u"value", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ValueList.AddAsPointer(std::make_unique<XDesign_Value>(child, stack, handed)); }},
    {11, u"checkButton", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.CheckButtonList.AddAsPointer(std::make_unique<XDesign_CheckButton>(child, stack)); }},
    {12, u"caption", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.CaptionList.AddAsPointer(std::make_unique<XDesign_Caption>(child, stack, store.locale)); }},
    {13, u"ui", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.UIList.AddAsPointer(std::make_unique<XDesign_UI>(child, stack, handed)); }},
    {13, u"contentArea", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ContentAreaList.AddAsPointer(std::make_unique<XDesign_ContentArea>(child, stack)); }},
    {13, u"exclGroup", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.ExclGroupList.AddAsPointer(std::make_unique<XDesign_ExclGroup>(child, stack, store.locale)); }},
    {13, u"keep", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.KeepList.AddAsPointer(std::make_unique<XDesign_Keep>(child, stack)); }},
    {14, u"field", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.DrawFieldList.AddAsPointer(std::make_unique<XDesign_DrawField>(child, stack, true, store.locale)); }},
    {14, u"draw", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.DrawFieldList.AddAsPointer(std::make_unique<XDesign_DrawField>(child, stack, false, store.locale)); }},
    {15, u"subform", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.PageSubformList.AddAsPointer(std::make_unique<XDesign_PageSubform>(child, stack, store.locale)); }},
    {15, u"pageArea", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.PageSubformList.AddAsPointer(std::make_unique<XDesign_PageSubform>(child, stack, store.locale)); }},
    {15, u"area", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.AreaList.AddAsPointer(std::make_unique<XDesign_Area>(child, stack, store.locale)); }},
    {15, u"subformSet", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.SubformSetList.AddAsPointer(std::make_unique<XDesign_SubformSet>(child, stack, store.locale)); }},
    {15, u"pageSet", [](XDesign_Proto& store, XML_Bit& child, ProtoPointerList& stack, const StringC& handed) { (void)handed; store.PageSetList.AddAsPointer(std::make_unique<XDesign_PageSet>(child, stack, store.locale)); }},
};

// Must equal the highest pass in the table: an entry with a greater number would compile, but its
// elements would be skipped without a message. A new pass in the middle means renumbering those
// after it.
constexpr int kPasses = 15;

// Searches one list from the front, so of two prototypes with the same id the first one read is
// found and the second stays hidden. The result points into the list, which goes on owning the
// object; null means no such id here, and an empty id is compared like any other.
template <class T>
const T* findById(const ListT<T>& list, const StringC& id)
{
    for (int i = 0; i < list.count(); ++i)
        if (list[i].id == id)
            return &list[i];
    return nullptr;
}

// Counts deeply where the kind can do it and flatly where it cannot. Two page subforms reporting 5
// and 7 elements give 12, while three entries of a kind without countElements give 3.
template <class T>
long long countList(const ListT<T>& list)
{
    // Decided at compile time per kind; the branch not taken is not instantiated, so a kind
    // without countElements still compiles. `item` is const, so a countElements that is not const
    // would not qualify and the kind would be counted flatly.
    if constexpr (requires(const T& item) { item.countElements(); }) {
        long long total = 0;
        for (int i = 0; i < list.count(); ++i)
            total += list[i].countElements();
        return total;
    } else {
        return list.count();
    }
}

} // namespace

// Defaulted in this file, where the includes make the element types complete for the lists to
// create, copy and delete their objects.
XDesign_Proto::XDesign_Proto() = default;
// A page subform holds stores and a store holds page subforms, so copying one goes down through
// the whole nest. A stack cell pointing at the source does not follow to the copy.
XDesign_Proto::XDesign_Proto(const XDesign_Proto& other) = default;
XDesign_Proto& XDesign_Proto::operator=(const XDesign_Proto& other) = default;
XDesign_Proto::~XDesign_Proto() = default;

// Reads the prototypes of one "proto" element into the lists. They are not cleared, so a second
// call would add to what is there. On return the store is still on the stack if the element had
// children, and the caller has to cut the stack back, as XDesign_PageSubform::set does at its end.
void XDesign_Proto::set(XML_Bit& element, ProtoPointerList& stack, const StringC& handedLocale)
{
    // These two calls alter the element itself and come before the child count is tested, so that
    // the test sees the children they leave.
    element.KillFillTextBits(false);
    element.KillPI(false);
    const StringC& own = element.attributes.Find(u"locale");
    // The element's own locale wins, and an empty or missing one falls back to the handed one. It
    // is set before the early return, so a store without prototypes has a locale as well.
    locale = own.length() > 0 ? own : handedLocale;
    if (element.children.count() == 0)
        return;
    // Pushed before the first pass because the prototypes being read look things up through the
    // stack: a field read in pass 14 can find a font that pass 7 has put into this same store. The
    // stack is given the address, so the store must not move while it is there.
    stack.push(this);
    // The same children are walked once per pass. If the XML has a field first and its font
    // second, pass 7 skips the field and reads the font, and pass 14 then reads the field with the
    // font in place.
    for (int pass = 1; pass <= kPasses; ++pass) {
        for (int i = 0; i < element.children.count(); ++i) {
            XML_Bit& child = element.children[i];
            if (child.kind != XML_KindElement)
                continue;
            // A name that is not in the table matches in no pass, so the element is left out
            // silently; a "proto" directly inside a "proto" is such a case.
            for (const ProtoEntry& entry : kEntries) {
                if (entry.pass == pass && child.name == entry.name) {
                    // The object is appended after its constructor has finished, so while it is
                    // being read it cannot find itself in this store by its own id.
                    entry.add(*this, child, stack, handedLocale);
                    break;
                }
            }
        }
    }
}

// The store itself is not counted, so an empty one gives 0. Together with
// XDesign_PageSubform::countElements this descends through stores nested in page subforms.
long long XDesign_Proto::countElements() const
{
    long long total = 0;
// Only K is used: PageSubform becomes PageSubformList. E and G are named because the kind list
// passes three arguments. A kind added to that list is counted and gets its Find method without
// further code here, but it is read from XML only once kEntries has an entry for it.
#define XDESIGN_PROTO_COUNT(K, E, G) total += countList(K##List);
    XDESIGN_PROTO_KINDS(XDESIGN_PROTO_COUNT)
#undef XDESIGN_PROTO_COUNT
    return total;
}

// Generates one Find method per kind: for PageSubform it is FindPageSubform, which searches
// PageSubformList and returns a pointer to a const object, or null. It looks in this store alone;
// XDesign_PageSubform::dissolveUse hands the method's address to findPrototype together with the
// stack.
#define XDESIGN_PROTO_FIND(K, E, G)                                                                        \
    const XDesign_##K* XDesign_Proto::Find##K(const StringC& id) const { return findById(K##List, id); }
XDESIGN_PROTO_KINDS(XDESIGN_PROTO_FIND)
#undef XDESIGN_PROTO_FIND

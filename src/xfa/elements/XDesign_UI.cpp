/*
 * Finds out which widget a ui element stands for and hands its children to that widget's reader.
 * set works in a fixed order: it saves the korvoTpl data, strips the instructions, copies a
 * prototype, reads its own attributes, then picture and extras, then the widgets, and applies the
 * korvoTpl type last so that it overrides the children. kind is the state that links these steps:
 * it may come from the prototype, changes with each widget child, and decides who reads a child
 * that is no widget. korvoTpl data is parsed by a small reader that accepts all of the text or
 * nothing.
 */
#include "xfa/elements/XDesign_UI.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_StyleText.h"

#include <array>
#include <string_view>

namespace {

struct WidgetName {
    std::u16string_view name;
    int kind;
};

// The child elements that choose a widget, and the kind each gives.
constexpr std::array<WidgetName, 14> kWidgetNames{{
    {u"button", XDesign_UIButton},
    {u"checkButton", XDesign_UICheckButton},
    {u"choiceList", XDesign_UIChoiceList},
    {u"dateTimeEdit", XDesign_UIDateTimeEdit},
    {u"numericEdit", XDesign_UINumericEdit},
    {u"passwordEdit", XDesign_UIPasswordEdit},
    {u"textEdit", XDesign_UITextEdit},
    {u"imageEdit", XDesign_UIImageEdit},
    {u"barcode", XDesign_UIBarcode},
    {u"exObject", XDesign_UIBarcode},
    {u"chart", XDesign_UIChart},
    {u"tpStaticOverlay", XDesign_UITransPromoArea},
    {u"tpDynamicOverlay", XDesign_UITransPromoArea},
    {u"tpWhiteSpace", XDesign_UITransPromoArea},
}};

// Several names share a kind, so the element's name cannot be recovered from it. An unknown name
// gives XDesign_UINone, which set takes as a child of the widget chosen so far.
int widgetKindOf(const StringC& name)
{
    for (const WidgetName& row : kWidgetNames)
        if (name.view() == row.name)
            return row.kind;
    return XDesign_UINone;
}

// The "type" values of a korvoTpl instruction that make the field a TransPromo area.
bool isTransPromoType(const StringC& value)
{
    // to_upper changes the string in place, so it works on a copy; "overlayStatic" and
    // "OVERLAYSTATIC" both match.
    StringC upper(value);
    upper.to_upper();
    return upper == u"OVERLAYSTATIC" || upper == u"OVERLAYDYNAMIC" || upper == u"WHITESPACE";
}

// The data of the ui's first processing instruction when its target is "korvoTpl"; later
// instructions are not looked at.
const StringC* korvoTplData(const XML_Bit& element)
{
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (child.kind != XML_KindPI)
            continue;
        // The pointer leads into the child's own text and is good only while the element keeps
        // that child.
        return child.name == u"korvoTpl" ? &child.text : nullptr;
    }
    return nullptr;
}

// ---- the name="value" reader of korvoTpl data, with the rules of attributes in an XML start tag

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isNameStart(char16_t c)
{
    // Every code unit from 0xC0 up may start a name, surrogate halves included, so characters
    // outside the basic plane pass as two units.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c >= 0xC0;
}

bool isNameChar(char16_t c)
{
    // 0xB7, the middle dot, may continue a name but not start one, as in XML.
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7;
}

// A forward-only cursor over the text: the read helpers share at_, and each starts where the one
// before it stopped. text_ is a view, so the string behind it must outlive the reader.
class KorvoTplReader
{
  public:
    explicit KorvoTplReader(std::u16string_view text) : text_(text) {}

    // Empty or blank text succeeds with no pairs. After a failure the list still holds the pairs
    // read before it, and the caller has to clear them.
    bool read(ListT<KorvoTplAttribute>& attributes)
    {
        skipSpaces();
        while (at_ < text_.size()) {
            KorvoTplAttribute pair;
            // The order of these tests is the grammar: each call moves the cursor for the next
            // one, and the first failure stops the rest.
            if (!readName(pair.name) || !readEquals() || !readValue(pair.value) || isDuplicate(attributes, pair.name))
                return false;
            attributes.AddNew() = pair;
            // The cursor shows whether a blank followed the value: in a="1"b="2" it does not move
            // although text is left, so the data is refused. Blanks at the end do no harm.
            const std::size_t before = at_;
            skipSpaces();
            // Pairs are separated by blanks, as in a start tag.
            if (at_ < text_.size() && at_ == before)
                return false;
        }
        return true;
    }

  private:
    void skipSpaces()
    {
        while (at_ < text_.size() && isSpace(text_[at_]))
            ++at_;
    }
    bool readName(StringC& name)
    {
        const std::size_t first = at_;
        if (at_ >= text_.size() || !isNameStart(text_[at_]))
            return false;
        while (at_ < text_.size() && isNameChar(text_[at_]))
            ++at_;
        name = StringC(text_.substr(first, at_ - first));
        return true;
    }
    bool readEquals()
    {
        // Blanks are allowed on both sides of the sign, as in a = "1".
        skipSpaces();
        if (at_ >= text_.size() || text_[at_] != u'=')
            return false;
        ++at_;
        skipSpaces();
        return true;
    }
    bool readValue(StringC& value)
    {
        if (at_ >= text_.size() || (text_[at_] != u'"' && text_[at_] != u'\''))
            return false;
        // Only the same quote ends the value, so 'a"b' is read as a"b.
        const char16_t quote = text_[at_++];
        const std::size_t first = at_;
        while (at_ < text_.size() && text_[at_] != quote) {
            // As in XML, a bare "<" is not allowed in a value; it has to be written as an entity.
            if (text_[at_] == u'<')
                return false;
            ++at_;
        }
        // The text ended before the closing quote.
        if (at_ >= text_.size())
            return false;
        value = StringC(text_.substr(first, at_ - first));
        ++at_;
        // Entities are resolved after the closing quote is found, so a quote written as an entity
        // cannot end the value early.
        value.resolveEntitys();
        return true;
    }
    static bool isDuplicate(const ListT<KorvoTplAttribute>& attributes, const StringC& name)
    {
        for (int i = 0; i < attributes.count(); ++i)
            if (attributes[i].name == name)
                return true;
        return false;
    }

    std::u16string_view text_;
    std::size_t at_ = 0;
};

} // namespace

bool readKorvoTplAttributes(const StringC& data, ListT<KorvoTplAttribute>& attributes)
{
    // The list must start empty, since names left in it would count as duplicates. It is emptied
    // again on failure, so callers see all pairs or none.
    attributes.Flush();
    if (KorvoTplReader(data.view()).read(attributes))
        return true;
    attributes.Flush();
    return false;
}

XDesign_UI::XDesign_UI(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    // The text a barcode may bring is dropped here; a caller that needs it has to use set with its
    // own string.
    StringC scratch;
    set(element, stack, scratch, locale);
}

void XDesign_UI::init()
{
    // Only kind, id and href are reset; picture, extras and the widget members keep what they
    // hold.
    kind = XDesign_UINone;
    id.flush();
    href.flush();
}

void XDesign_UI::set(XML_Bit& element, ProtoPointerList& stack, StringC& barcodeText, const StringC& locale)
{
    const StringC* found = korvoTplData(element);
    // The data is copied before KillPI below removes the instruction that found points into; after
    // that call the pointer must not be followed.
    const StringC korvoTpl = found != nullptr ? *found : StringC();
    const bool hasKorvoTpl = found != nullptr;
    element.KillFillTextBits(true);
    element.KillPI(true);
    const StringC& use = element.attributes.Find(u"use");
    // The prototype comes first because its copy replaces the whole object; attributes and
    // children read before it would be lost.
    if (use.length() > 0)
        dissolveUse(use, stack);
    // Both are assigned without a length test, so a prototype's href is replaced even when the
    // element gives none.
    id = element.attributes.Find(u"id");
    href = element.attributes.Find(u"href");

    // This pass reads the ui's own picture and extras wherever they stand; the widget pass below
    // visits the same children again.
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"picture")
            picture.set(child, stack);
        else if (child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }

    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        // With a textEdit followed by a border, the first child sets kind and is read as the
        // widget, then the border is passed to textEdit.set too. A child before the first widget
        // goes to the prototype's widget, if there is one.
        const int widget = widgetKindOf(child.name);
        if (widget == XDesign_UITransPromoArea) {
            kind = XDesign_UITransPromoArea;
            continue;
        }
        // The last widget child decides the final kind; widgets read earlier keep their data in
        // their own members.
        if (widget != XDesign_UINone)
            kind = widget;
        // A later child that is no widget belongs to the ui; a barcode takes only its extras, since
        // reading it as a barcode element would empty the barcode's id and complete it again.
        if (kind == XDesign_UIBarcode && widget == XDesign_UINone) {
            barcode.addExtras(child, stack);
            continue;
        }
        // Any other child goes to the widget chosen so far, as if it were that widget's element.
        if (kind >= XDesign_UIButton && kind <= XDesign_UIChart)
            readWidget(kind, child, stack, barcodeText, locale);
    }

    if (!hasKorvoTpl)
        return;
    ListT<KorvoTplAttribute> attributes;
    // Data that does not parse is ignored as a whole, and the kind found from the children stands.
    if (!readKorvoTplAttributes(korvoTpl, attributes))
        return;
    // The reader refuses duplicate names, so at most one pair can match "type". Other types leave
    // kind unchanged.
    for (int i = 0; i < attributes.count(); ++i)
        if (attributes[i].name == u"type" && isTransPromoType(attributes[i].value))
            kind = XDesign_UITransPromoArea;
}

void XDesign_UI::readWidget(int widgetKind, XML_Bit& child, ProtoPointerList& stack, StringC& barcodeText,
                            const StringC& locale)
{
    // The cast to the enum, with no default branch, lets compilers that check enum switches report
    // a new kind that is not handled here.
    switch (static_cast<XDesign_UIKind>(widgetKind)) {
    case XDesign_UIButton:
        button.set(child, stack);
        return;
    case XDesign_UICheckButton:
        checkButton.set(child, stack);
        return;
    case XDesign_UIChoiceList:
        choiceList.set(child, stack);
        return;
    case XDesign_UIDateTimeEdit:
        dateTimeEdit.set(child, stack);
        return;
    case XDesign_UINumericEdit:
        numericEdit.set(child, stack);
        return;
    case XDesign_UIPasswordEdit:
        passwordEdit.set(child, stack);
        return;
    case XDesign_UITextEdit:
        textEdit.set(child, stack);
        return;
    case XDesign_UIImageEdit:
        imageEdit.set(child, stack);
        return;
    case XDesign_UIBarcode:
        // A JetForm barcode brings the field's text among its parameters; other barcodes have none.
        barcode.set(child, stack, barcodeText);
        return;
    case XDesign_UIChart:
        chart.set(child, stack, locale);
        return;
    case XDesign_UINone:
    case XDesign_UITransPromoArea:
        return;
    }
}

void XDesign_UI::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_UI* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindUI, XDESIGN_MISSING("ui", "ui"))) {
        *this = *prototype;
        // The copy takes over kind, picture, extras and all widgets, but an id belongs to one
        // element only; set assigns this one's own id afterwards.
        id.flush();
    }
}

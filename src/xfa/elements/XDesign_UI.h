#pragma once
// The "ui" element of a field or draw: which widget the field shows, with that widget's settings.
// Every widget member exists in every ui whatever its kind; the kind says which one applies. Of a
// ui the rendering consults the kind, the link target, the text edit, the barcode and the chart;
// the other members are read, copied and destroyed with it.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Barcode.h"
#include "xfa/elements/XDesign_Button.h"
#include "xfa/elements/XDesign_ChartWidget.h"
#include "xfa/elements/XDesign_CheckButton.h"
#include "xfa/elements/XDesign_ChoiceList.h"
#include "xfa/elements/XDesign_DateTimeEdit.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_ImageEdit.h"
#include "xfa/elements/XDesign_NumericEdit.h"
#include "xfa/elements/XDesign_PasswordEdit.h"
#include "xfa/elements/XDesign_Picture.h"
#include "xfa/elements/XDesign_TextEdit.h"

class XML_Bit;
class ProtoPointerList;

// The widget kind of a ui.
enum XDesign_UIKind : int {
    XDesign_UINone = 0,
    XDesign_UIButton = 1,
    XDesign_UICheckButton = 2,
    XDesign_UIChoiceList = 3,
    XDesign_UIDateTimeEdit = 4,
    XDesign_UINumericEdit = 5,
    XDesign_UIPasswordEdit = 6,
    XDesign_UITextEdit = 7,
    XDesign_UIImageEdit = 8,
    XDesign_UIBarcode = 9,
    XDesign_UIChart = 10,
    // A field that marks a place for personalised TransPromo content.
    XDesign_UITransPromoArea = 11,
};

class XDesign_UI
{
  public:
    XDesign_UI() = default;
    // Reads the element with a scratch barcode text, which is dropped.
    XDesign_UI(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);

    // Reads the element over what the ui holds. `barcodeText` is assigned the barcode's text each
    // time the barcode member reads an element and is left alone otherwise; `locale` goes to the chart.
    void set(XML_Bit& element, ProtoPointerList& stack, StringC& barcodeText, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // Kind 0, id and href emptied; the members stay.
    void init();

    int kind = XDesign_UINone;
    StringC id;
    StringC href;
    XDesign_Picture picture;
    ListT<XDesign_Extras> extras;
    XDesign_Button button;
    XDesign_CheckButton checkButton;
    XDesign_ChoiceList choiceList;
    XDesign_DateTimeEdit dateTimeEdit;
    XDesign_NumericEdit numericEdit;
    XDesign_PasswordEdit passwordEdit;
    XDesign_TextEdit textEdit;
    XDesign_ImageEdit imageEdit;
    XDesign_Barcode barcode;
    XDesign_ChartWidget chart;

  private:
    // The member of widget kind 1 to 10 reads `child` as its widget element.
    void readWidget(int widgetKind, XML_Bit& child, ProtoPointerList& stack, StringC& barcodeText,
                    const StringC& locale);
};

// The attributes of a "korvoTpl" processing instruction, written as name="value" pairs as in an
// XML start tag. Null when the text is not such a list (a name without value, an unclosed quote, a
// "<" in a value, a name given twice, pairs not separated by blanks); values have their character
// references resolved.
struct KorvoTplAttribute {
    StringC name;
    StringC value;
};
bool readKorvoTplAttributes(const StringC& data, ListT<KorvoTplAttribute>& attributes);

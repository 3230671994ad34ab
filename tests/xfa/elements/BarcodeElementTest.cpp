// The barcode widget of a template: the definition its attributes describe (in their reading
// order, over a standard definition of the application ini), JetForm barcodes through their
// parameters and the JetForm links, prototypes, and the children of a ui that follow it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "xfa/XfaTestSupport.h"
#include "xfa/charts/BarcodeSettingsC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Barcode.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

using xfa_test::Xdp;

// The standard definitions live in one global settings object. It is emptied before and after each
// test, because a definition left behind would change what a later test reads for the same type
// name.
class BarcodeElement : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        GlBarcodeSettings.reset();
    }
    void TearDown() override
    {
        GlBarcodeSettings.reset();
        LoggedTest::TearDown();
    }
    // A barcode read from the element; the JetForm text lands in `text`.
    XDesign_Barcode read(const std::string& xml, StringC* text = nullptr)
    {
        // The parsed text and the prototype stack end with this call and only the barcode is
        // handed back, so the tests look at a definition that no longer has its source element.
        Xdp xdp(xml);
        ProtoPointerList stack;
        XDesign_Barcode barcode;
        StringC scratch;
        barcode.set(xdp.root(), stack, text ? *text : scratch);
        return barcode;
    }
    // The data length is fixed at 9. A test can thus tell a value taken from the standard
    // definition from one given by the element.
    static void addStandard(const char16_t* name, const char16_t* type, const char16_t* ratio)
    {
        auto definition = std::make_unique<KVBarcodeDefinitionC>();
        definition->name = name;
        definition->setType(type);
        definition->setRatio(ratio);
        definition->setDataLength(u"9");
        // The settings take over ownership of the definition, so it lives until their next reset.
        GlBarcodeSettings.standards.AddAsPointer(std::move(definition));
    }
};

} // namespace

TEST_F(BarcodeElement, AttributesFillTheDefinitionInTheirOrder)
{
    XDesign_Barcode code128 = read(R"(<barcode type="code 128"/>)");
    ASSERT_TRUE(code128.isBarcodeDefined());
    EXPECT_EQ(code128.definition->type, 27);
    // No ratio is given here; the missing value is filled in from the type after the attributes
    // have been read.
    EXPECT_FLOAT_EQ(code128.definition->ratio, 2.0f) << "completed: the type's ratio";
    EXPECT_TRUE(code128.id.is_null());

    XDesign_Barcode ean = read(R"(<barcode id="b" type="ean13" ratio="3" wideNarrowRatio="2.5"/>)");
    // The order of reading is fixed and does not follow the text: ratio stands before
    // wideNarrowRatio in the element and still has the last word.
    EXPECT_FLOAT_EQ(ean.definition->ratio, 3.0f) << "ratio is read after wideNarrowRatio";
    EXPECT_EQ(ean.id, StringC(u"b"));

    EXPECT_EQ(read(R"(<barcode type="code39" textPlace="above"/>)").definition->textPlace, 4);
    // textLocation is read after textPlace and overwrites the same member, turning the 4 for above
    // into the 3 for below.
    EXPECT_EQ(
        read(R"(<barcode type="code39" textPlace="above" textLocation="below"/>)").definition->textPlace, 3);

    XDesign_Barcode square = read(R"(<barcode type="qrcode" dataMatrixSquare="2pt"/>)");
    // The index below needs at least one width, so the test stops here if the list is empty.
    ASSERT_GE(square.definition->blackWidths.count(), 1);
    EXPECT_FLOAT_EQ(square.definition->blackWidths[0], 2.0f);
    XDesign_Barcode both = read(R"(<barcode type="qrcode" dataMatrixSquare="2pt" blackWidths="3pt"/>)");
    // Both attributes write to the same list. 3 points at index 0 shows that blackWidths replaces
    // the entry of dataMatrixSquare and does not append to it.
    EXPECT_FLOAT_EQ(both.definition->blackWidths[0], 3.0f) << "blackWidths replaces the module size";

    XDesign_Barcode options = read(R"(<barcode targetType="datamatrix" type="code39" dataMatrixSize="16x48"
        format="uccean" iso15434="1" link="true" checksum="none" dataLength="12"/>)");
    EXPECT_EQ(options.definition->type, 71) << "targetType wins over type";
    // dmSize holds a number that stands for the named size 16x48, not a measure. In the same way
    // checksum="none" is kept as the value 1 and not as 0.
    EXPECT_EQ(options.definition->dmSize, 30);
    EXPECT_EQ(options.definition->format, 1);
    EXPECT_TRUE(options.definition->iso15434);
    EXPECT_TRUE(options.definition->link);
    EXPECT_EQ(options.definition->checkDigit, 1);
    EXPECT_EQ(options.definition->dataLength, 12);
}

TEST_F(BarcodeElement, AStandardDefinitionOfTheIniIsTakenOver)
{
    addStandard(u"MYBAR", u"CODE39", u"2.5");
    XDesign_Barcode plain = read(R"(<barcode type="mybar"/>)");
    // The name is found without regard to case, "mybar" for MYBAR, and the element receives the
    // type of CODE39 along with the ratio and data length of the standard.
    EXPECT_EQ(plain.definition->type, 8);
    EXPECT_FLOAT_EQ(plain.definition->ratio, 2.5f);
    EXPECT_EQ(plain.definition->dataLength, 9);
    XDesign_Barcode over = read(R"(<barcode type="mybar" ratio="3.5"/>)");
    // The standard has to be applied before the other attributes, otherwise its 2.5 would
    // overwrite the 3.5 given here.
    EXPECT_FLOAT_EQ(over.definition->ratio, 3.5f) << "the element's own attributes go on top";
}

TEST_F(BarcodeElement, JetFormBarcodesReadTheirParameters)
{
    // JetForm type 10 leads to the name EAN13, and a standard definition under that name is
    // preferred. It is registered first so that the lookup can find it.
    addStandard(u"EAN13", u"EAN13", u"2");
    StringC text;
    XDesign_Barcode ean = read(R"(<exObject archive="jfbarcode.dll">
        <param name="Type">10</param><param name="TextPlacement">2</param>
        <param name="MaxChars">12</param><param name="Text">Preis</param></exObject>)",
                               &text);
    EXPECT_EQ(ean.definition->type, 13);
    EXPECT_EQ(ean.definition->checkDigit, 2) << "the JetForm link sets the check digit";
    EXPECT_EQ(ean.definition->textPlace, 5) << "text placement 2 is below, embedded";
    // MaxChars asks for 12, but the 9 of the standard definition is kept.
    EXPECT_EQ(ean.definition->dataLength, 9) << "the standard definition's data length stays";
    EXPECT_EQ(text, StringC(u"Preis"));

    XDesign_Barcode code128 = read(R"(<exObject archive="jfbarcode.dll">
        <param name="Type">15</param><param name="TextPlacement">0</param><param name="MaxChars">7</param>
        </exObject>)");
    // Nothing is registered under the name that type 15 leads to, so the definition is built from
    // the name alone. With no standard data length in the way, MaxChars sets 7.
    EXPECT_EQ(code128.definition->type, 58) << "no definition of the name: the type of the name";
    EXPECT_EQ(code128.definition->checkDigit, 1);
    EXPECT_EQ(code128.definition->textPlace, 1);
    EXPECT_EQ(code128.definition->dataLength, 7);

    XDesign_Barcode unknown = read(R"(<exObject archive="jfbarcode.dll">
        <param name="Type">99</param><param name="TextPlacement">3</param></exObject>)");
    // Type and text placement are looked up as a pair. An unknown pair leaves the type at 0 and
    // does not stop the reading.
    EXPECT_EQ(unknown.definition->type, 0);
    read(
        R"(<exObject archive="jfbarcode.dll"><param name="Type">99</param><param name="TextPlacement">3</param></exObject>)");
    // The same element has been read twice by now, yet the message appears once.
    EXPECT_EQ(occurrences(logged(), "JetForm barcode type '99' with text placement '3' is unknown"), 1);
}

TEST_F(BarcodeElement, PrototypesGiveTheirDefinition)
{
    Xdp xdp(R"(<subform><proto><barcode id="bc1" type="code39" ratio="2.75"/></proto><draw/></subform>)");
    ProtoPointerList stack;
    XDesign_PageSubform subform(xdp.root(), stack, StringC());
    // The stack receives a pointer to a prototype list owned by the subform, so the subform must
    // stay alive for as long as the stack is searched.
    stack.push(&subform.protos[0]);

    Xdp using_(R"(<barcode id="mine" use="#bc1"/>)");
    XDesign_Barcode barcode;
    StringC text;
    barcode.set(using_.root(), stack, text);
    // Type and ratio come from the prototype, while the id given by the element itself wins over
    // the prototype's bc1.
    EXPECT_EQ(barcode.definition->type, 8);
    EXPECT_FLOAT_EQ(barcode.definition->ratio, 2.75f);
    EXPECT_EQ(barcode.id, StringC(u"mine"));

    Xdp missing(R"(<barcode use="#gone" type="ean8"/>)");
    XDesign_Barcode other;
    other.set(missing.root(), stack, text);
    // A prototype that cannot be found only costs a message, which names it without the #. The
    // element's own attributes are still read.
    EXPECT_EQ(other.definition->type, 10);
    EXPECT_EQ(occurrences(logged(), "barcode protype 'gone' not found"), 1);

    // Copies are deep: the copy's definition is its own.
    XDesign_Barcode copy = barcode;
    // The definition is held through a pointer, so sharing it would show here: the 9 written to
    // the copy would appear in the original.
    copy.definition->ratio = 9;
    EXPECT_FLOAT_EQ(barcode.definition->ratio, 2.75f);
    copy.flush();
    // flush drops the definition altogether, and the assignment after it has to create a new one
    // rather than write into the old.
    EXPECT_FALSE(copy.isBarcodeDefined());
    copy = barcode;
    EXPECT_TRUE(copy.isBarcodeDefined());
}

// A ui child after the barcode is no barcode element: it adds extras and leaves the id and the
// completed definition alone.
TEST_F(BarcodeElement, LaterUiChildrenAddExtrasOnly)
{
    Xdp xdp(R"(<ui><barcode id="bc" type="codabar" startChar="B" endChar="C"/>
        <picture>x</picture><extras name="e"><extras name="inner"><integer name="i">1</integer></extras></extras></ui>)");
    ProtoPointerList stack;
    StringC text;
    XDesign_UI ui;
    ui.set(xdp.root(), stack, text, StringC());
    ASSERT_TRUE(ui.barcode.isBarcodeDefined());
    EXPECT_EQ(ui.barcode.id, StringC(u"bc"));
    // The start and stop characters frame an ampersand in the format, which gives B&C. It is
    // completed from the barcode element and has to survive the reading of the children after it.
    EXPECT_EQ(ui.barcode.definition->stringFormat.c_str(), std::string("B&C"));
    // Only the outer extras element counts here; the inner one belongs to it and adds no entry of
    // its own.
    EXPECT_EQ(ui.barcode.extras.count(), 1);
    EXPECT_EQ(logged().find("not supported yet"), std::string::npos);
}

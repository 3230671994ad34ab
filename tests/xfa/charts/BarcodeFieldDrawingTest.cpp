// The barcode field drawing: encoding failures, types without a renderer, the link over the field
// and what a value must be to become one.
#include "BarcodeDrawingSupport.h"

#include "xfa/charts/BarcodeFieldDrawing.h"

namespace {

using barcode_test::BarcodeDrawing;

class BarcodeFieldDrawing : public BarcodeDrawing
{
  protected:
    // The fixed frame runs from (40, 500) to (160, 540), the corners a link annotation is expected
    // to have.
    void draw(KVBarcodeDefinitionC* definition, const char16_t* value, const char16_t* name = u"CODE")
    {
        drawBarcodeField(file_, definition, font_, StringC(name), frameOf(40, 500, 120, 40), StringC(value));
    }
};

} // namespace

// The empty value is tried with link set, so neither bars nor an annotation may appear. With
// debugPDF on, a missing definition still gets its frame stroked, but no link.
TEST_F(BarcodeFieldDrawing, NothingForAnEmptyValueOrNoDefinition)
{
    KVBarcodeDefinitionC qr = completed(u"QRCODE");
    qr.link = true;
    draw(&qr, u"");
    draw(nullptr, u"https://example.org");
    EXPECT_TRUE(recorder_.calls.empty());

    PDFOutputRun.debugPDF = true;
    draw(nullptr, u"https://example.org");
    EXPECT_EQ(recorder_.count("create_annotation"), 0);
    EXPECT_GT(recorder_.count("stroke"), 0) << "the debug frame alone";
}

TEST_F(BarcodeFieldDrawing, ATypeWithoutRendererWarnsOnceAndKeepsItsLink)
{
    KVBarcodeDefinitionC ean14 = completed(u"EAN14");
    draw(&ean14, u"1234567890123", u"FIRST");
    draw(&ean14, u"1234567890124", u"SECOND");
    // Two fields with different values share the type, and one message covers both.
    EXPECT_EQ(occurrences(logged(), "unknown barcode type isn't displayable"), 1) << logged();
    EXPECT_EQ(recorder_.count("stroke"), 0);

    // Codablock F encodes any text, a web address too, and has no renderer either.
    KVBarcodeDefinitionC codablock = completed(u"CODABLOCKF");
    codablock.link = true;
    draw(&codablock, u"https://example.org/a", u"FIRST");
    EXPECT_EQ(recorder_.count("stroke"), 0);
    // Only the Codablock definition had link switched on here, so the single annotation is its own
    // and covers the field box although no bar was stroked.
    const std::vector<KitCallC> links = recorder_.of("create_annotation");
    ASSERT_EQ(links.size(), 1U);
    EXPECT_EQ(links[0].numbers, (std::vector<double>{40, 500, 160, 540}));
}

// The value would qualify as a mail link, so the missing annotation shows that a failed encoding
// suppresses the link too. Drawing it twice in the same field logs one message.
TEST_F(BarcodeFieldDrawing, ARefusedValueIsLoggedWithTheFieldAndDrawsNothing)
{
    // SSCC-18 takes 17 digits and its check digit, nothing shorter.
    KVBarcodeDefinitionC sscc = completed(u"SSCC18");
    sscc.link = true;
    draw(&sscc, u"mailto:1234@example.org", u"ARTICLE");
    draw(&sscc, u"mailto:1234@example.org", u"ARTICLE");
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "in field 'ARTICLE'"), 1) << log;
    EXPECT_EQ(recorder_.count("stroke"), 0);
    EXPECT_EQ(recorder_.count("create_annotation"), 0);
}

TEST_F(BarcodeFieldDrawing, OnlyWebAndMailAddressesBecomeLinks)
{
    KVBarcodeDefinitionC qr = completed(u"QRCODE");
    qr.link = true;
    // Both values encode as QR text and are refused only as link targets; the second refusal in
    // the same field adds no further message.
    draw(&qr, u"javascript:app.alert(1)", u"SCRIPT");
    draw(&qr, u"file:///etc/passwd", u"SCRIPT");
    EXPECT_EQ(recorder_.count("create_annotation"), 0);
    EXPECT_EQ(
        occurrences(logged(),
                    "link target of barcode field 'SCRIPT' is not a web or mail address; no link added"),
        1);

    draw(&qr, u"https://example.org/a b?x=\u00e4", u"WEB");
    ASSERT_EQ(recorder_.count("create_annotation"), 1);
    const std::vector<std::u16string> actions = recorder_.options("create_action");
    ASSERT_EQ(actions.size(), 1U);
    // The blank becomes %20 and U+00E4 becomes its two UTF-8 bytes, %C3%A4. The address is
    // searched for, not compared, because the option string holds more than the address.
    EXPECT_NE(actions[0].find(u"https://example.org/a%20b?x=%C3%A4"), std::u16string::npos);
}

TEST(BarcodeLinkTarget, SchemesEncodingAndLength)
{
    struct Case
    {
        std::u16string value;
        // Empty when the value must not become a link.
        std::string target;
    };
    // The scheme is matched without regard to case but keeps its spelling, and "httpx" shows that
    // a mere prefix isn't enough. The prefix of the long values has 13 characters, so 13 + 1987 =
    // 2000 is accepted and 2001 refused. A surrogate pair is encoded as one four-byte character, a
    // lone surrogate as U+FFFD. That last literal is split because the b would otherwise be read
    // as another hex digit.
    const Case cases[] = {
        {u"HTTP://example.org/", "HTTP://example.org/"},
        {u"mailto:a@b.de?subject=Hallo Welt", "mailto:a@b.de?subject=Hallo%20Welt"},
        {u"https://x.de/\"<>", "https://x.de/%22%3C%3E"},
        {u"javascript:alert(1)", ""},
        {u"/home/user/file.pdf", ""},
        {u"httpx://a", ""},
        {u"https://x.de/" + std::u16string(1987, u'a'), "https://x.de/" + std::string(1987, 'a')},
        {u"https://x.de/" + std::u16string(1988, u'a'), ""},
        {u"https://x.de/\U0001F600", "https://x.de/%F0%9F%98%80"},
        {u"https://x.de/a\xD83D"
         u"b",
         "https://x.de/a%EF%BF%BDb"},
    };
    // The failure message is cut to 40 bytes, as two of the values are about 2000 characters long.
    for (const Case& c : cases)
        EXPECT_EQ(barcodeLinkTarget(StringC(c.value)).toStdUtf8String(), c.target)
            << StringC(c.value).toStdUtf8String().substr(0, 40);
}

// Field references in a built rich text: values take the formatting of their span, and the inline
// commands and line feeds a value brings are read afterwards.
#include "RichTextTesting.h"

#include "outdoc/BVField.h"

namespace richtext {
namespace {

class RichTextSubstitution : public RichTextTest
{
  protected:
    void build(ContentParagraphs& text, const char16_t* source)
    {
        text.setFromString(ContentParaStyle(), mono(), StringC(source), false);
    }
    BVFieldList page;
    BVFieldList row;
};

TEST_F(RichTextSubstitution, ValuesReplaceReferencesWithinTheirSpans)
{
    page.set(u"NAME", StringC(u"page"));
    row.set(u"NAME", StringC(u"row"));
    page.set(u"CITY", StringC(u"Bonn"));
    ContentParagraphs text;
    build(text, u"Dear @NAME.\tfrom @CITY\nplain @UNKNOWN.");
    text.substituteFields(page, row);
    EXPECT_EQ(shapeOf(text), (Shape{{{"Dear row", "<tab>", "from Bonn"}}, {{"plain @UNKNOWN."}}}));
}

TEST_F(RichTextSubstitution, InlineCommandsAndLineFeedsOfAValueAreReadAfterSubstitution)
{
    page.set(u"NAME", StringC(u"\\fs120 Ada\nBob"));
    ContentParagraphs text;
    build(text, u"Hi @NAME.");
    text.substituteFields(page, row);
    text.resolveInlineSequenzes();
    EXPECT_EQ(shapeOf(text), (Shape{{{"Hi ", "Ada"}, {"", "Bob"}}}));
    const ContentLine& first = text.paragraphs[0].lines[0];
    EXPECT_FLOAT_EQ(first.SpanAt(0).font.GetSize(), 10);
    EXPECT_FLOAT_EQ(first.SpanAt(1).font.GetSize(), 12);
    EXPECT_FLOAT_EQ(text.paragraphs[0].lines[1].SpanAt(1).font.GetSize(), 12);

    // Without a backslash or line feed a span is not read again: its own properties stay.
    ContentParagraphs untouched;
    build(untouched, u"plain text");
    untouched.paragraphs[0].lines[0].SpanAt(0).spaceRun = true;
    untouched.resolveInlineSequenzes();
    EXPECT_TRUE(untouched.paragraphs[0].lines[0].SpanAt(0).spaceRun);
}

} // namespace
} // namespace richtext

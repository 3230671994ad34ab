// Template rich text from XHTML, its inline-command form, its hand-over to the text layout, and
// the reader of XHTML strings that the text layout calls through ContentHtmlReaderI.
#include "xfa/elements/XDesign_Content.h"

#include "config/PDFSettingsC.h"
#include "core/XML_Bit.h"
#include "text/ContentHtmlReader.h"
#include "text/ContentStyle.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Para.h"

#include <initializer_list>

namespace {

bool isOneOf(const StringC& name, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

bool isParagraphElement(const XML_Bit& node)
{
    return node.kind == XML_KindElement && isOneOf(node.name, {u"div", u"p", u"DIV", u"P"});
}

// Span texts read back as text: a backslash of the text is written as two.
StringC escapedText(const StringC& text)
{
    // Works on a copy because replace_all changes the string it is called on. The text a\b becomes
    // a\\b.
    StringC escaped(text);
    return escaped.replace_all(StringC(u"\\"), StringC(u"\\\\"));
}

// Links a copy of the font, so the template's font stays untouched. The baseline shift is handed
// over beside the link.
ContentFont contentFontOf(const XDesign_Font& font)
{
    ContentFont result;
    XDesign_Font linked(font);
    linked.linkFont(result.link);
    result.baselineShift = font.baselineShift;
    return result;
}

// The XHTML reader of the text layout: the text layout hands plain data, the template content
// reads the tree in template fonts and paras made from it.
class TemplateHtmlReader : public ContentHtmlReaderI
{
  public:
    // Turns the plain font and style into template objects, reads the tree with them and converts
    // the result back to plain data. When no paragraph was made it returns false and leaves the
    // content argument as it was.
    bool read(XML_Bit& document, const ContentFont& font, const ContentParaStyle& style,
              ContentTemplateContent& content) override
    {
        // The root's style changes a font of this text only, never the field's.
        XDesign_Font rootFont;
        XFE_FontLinkC link = font.link;
        rootFont.unlinkFont(link);
        rootFont.baselineShift = font.baselineShift;
        XDesign_Para para;
        para.setFromContentStyle(style);
        XDesign_Content read;
        if (!read.set(document, rootFont, para, true))
            return false;
        content = read.toTemplateContent();
        return true;
    }
};

} // namespace

void registerTemplateHtmlReader()
{
    // Static, so the global pointer stays valid after this function returns; a repeated call
    // stores the same object again.
    static TemplateHtmlReader reader;
    pGlContentHtmlReader = &reader;
}

// The caller's font is changed and stays changed, even when the result is false. Paragraphs
// already present are kept and the new ones follow them.
bool XDesign_Content::set(XML_Bit& node, XDesign_Font& font, XDesign_Para& para, bool isXDP)
{
    node.KillFillTextBits(false);
    node.KillPI(false);
    // Has to happen before the paragraphs are read, since each takes its own copy of the font.
    if (!isXDP)
        font.spaceRun = true;
    if (node.children.count() == 0)
        return false;
    // The root is taken by position, which is why processing instructions are removed first.
    XML_Bit& root = node.children[0];
    font.setFromHTMLAttribute(root.attributes);
    const bool container = isOneOf(root.name, {u"body", u"BODY", u"TextFlow", u"TEXTFLOW", u"div", u"DIV"});
    // A body holding two "p" elements gives two paragraphs from its children. When the root is
    // itself a "p", its parent is searched instead, so that "p" and the ones next to it each
    // become a paragraph.
    const bool made = appendParagraphsOf(container ? root : node, font, para);
    if (!isXDP && GlPDFSettings.xftResolveEntities)
        ResolveEntities();
    return made;
}

// Looks at direct children only; whatever is nested deeper is read by the paragraph itself. The
// result speaks of this call alone, which a look at the paragraph count could not do, as earlier
// paragraphs may be there.
bool XDesign_Content::appendParagraphsOf(XML_Bit& parent, XDesign_Font& font, XDesign_Para& para)
{
    bool made = false;
    for (int i = 0; i < parent.children.count(); ++i) {
        XML_Bit& child = parent.children[i];
        if (!isParagraphElement(child))
            continue;
        paragraphs.AddNew().set(child, font, para);
        made = true;
    }
    return made;
}

void XDesign_Content::ResolveEntities()
{
    for (int i = 0; i < paragraphs.count(); ++i)
        paragraphs[i].ResolveEntities();
}

StringC XDesign_Content::toInlineString() const
{
    const XDesign_Font reference;
    StringC result;
    for (int i = 0; i < paragraphs.count(); ++i) {
        const XDesign_ContentParagraph& paragraph = paragraphs[i];
        // Tests the text written so far, not the index: leading paragraphs that write nothing
        // leave no line feed behind.
        if (result.length() > 0)
            result.append(u'\n');
        result += paragraph.font.toDeltaInlineString(reference);
        // The first run is compared with the paragraph's font, each later one with the run before
        // it. For plain, bold, plain the third run therefore writes the change back to plain.
        const XDesign_Font* previous = &paragraph.font;
        for (int k = 0; k < paragraph.spans.count(); ++k) {
            const XDesign_ContentSpan& span = paragraph.spans[k];
            result += span.font.toDeltaInlineString(*previous);
            // Only the text is escaped; the commands added around it must keep their single
            // backslashes.
            result += escapedText(span.text);
            previous = &span.font;
        }
    }
    return result;
}

ContentTemplateContent XDesign_Content::toTemplateContent() const
{
    ContentTemplateContent content;
    // With room for all paragraphs reserved, adding one does not move those already filled.
    content.paragraphs.reserve(static_cast<size_t>(paragraphs.count()));
    for (int i = 0; i < paragraphs.count(); ++i) {
        const XDesign_ContentParagraph& source = paragraphs[i];
        ContentTemplateParagraph& target = content.paragraphs.emplace_back();
        target.font = contentFontOf(source.font);
        target.para = source.para.getContentStyle();
        target.tabStops = source.tabStops.getContentTabStops();
        for (int k = 0; k < source.spans.count(); ++k) {
            const XDesign_ContentSpan& span = source.spans[k];
            ContentRun& run = target.runs.emplace_back();
            run.font = contentFontOf(span.font);
            run.text = span.text;
            run.spaceRun = span.spaceRun;
            run.baselineShift = span.baselineShift;
            run.lineHeight = span.lineHeight;
            // A tab run has a tab count and no text of its own, so both are always handed over.
            run.tabCount = span.tab;
            run.link = span.href;
        }
    }
    return content;
}

StringC BuildStringFromTextHtml(XML_Bit& element)
{
    element.KillFillTextBits(false);
    element.KillPI(false);
    XDesign_Font font;
    XDesign_Para para;
    XDesign_Content content;
    // The result can be ignored: without a paragraph the inline form is simply empty.
    content.set(element, font, para, true);
    return content.toInlineString();
}

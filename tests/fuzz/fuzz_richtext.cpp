// Field values as rich text: the bytes (UTF-8, malformed bytes as U+FFFD as a data stream reads them)
// built as a value with inline text commands, as an XHTML value (behind a body start tag) and as the
// exData of a template, then laid out in a box.
// Fonts come from the host under a replacement default, as a run with IGNORENONEXISTINGRESOURCES.
#include "FuzzSupport.h"
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "core/XML_File.h"
#include "text/ContentParagraphs.h"
#include "text/XFE_FontEnquireC.h"
#include "xfa/elements/XDesign_Content.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Para.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void layOut(const StringC& text)
{
    StringC message;
    ContentFont font;
    font.link.SetID(FontEnquire.getFont(StringC(u"DejaVu Sans"), false, false, message));
    font.link.SetSize(10);
    ContentParagraphs content;
    content.setFromString(ContentParaStyle(), font, text, true);
    content.trimSpaceRun();
    ContentPlace place{.w = 200, .h = 0, .maxH = 1000};
    content.calculateDimensionAndLineBreaks(place, RenderingQolm, StringC(u"Fuzz"), u'.', false);
    content.getAsHTMLString(-1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::runInput([&] {
        // As at a run's start-up: XHTML values reach the layout through the template's reader.
        registerTemplateHtmlReader();
        FontEnquire.SetDefaultFont(StringC(u"DejaVu Sans"));
        FontEnquire.SetIgnoreNonExistingResources(true);
        const StringC text = fuzz::decodedText(bytes);
        layOut(text);
        layOut(StringC(u"<body>") + text);

        XML_File file;
        StringC error;
        if (file.readString(BytestringC(std::string("<exData>") + bytes + "</exData>"), error) == 1) {
            XDesign_Font rootFont;
            XDesign_Para para;
            XDesign_Content content;
            for (int i = 0; i < file.children.count(); ++i)
                if (file.children[i].kind == XML_KindElement)
                    content.set(file.children[i], rootFont, para, false);
            content.toInlineString();
            content.toTemplateContent();
        }
    });
    return 0;
}

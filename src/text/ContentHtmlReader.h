#pragma once
// The reader of parsed XHTML rich text. Its elements (paragraphs, runs, their style attributes)
// are template elements, which sit above the text layout: the template model installs the reader,
// and the text layout hands it plain data.
#include "text/ContentStyle.h"

class XML_Bit;

class ContentHtmlReaderI
{
  public:
    virtual ~ContentHtmlReaderI() = default;
    // Reads the document node of a parsed XHTML text in the font and style into the content.
    // False when the XHTML holds no paragraph.
    virtual bool read(XML_Bit& document, const ContentFont& font, const ContentParaStyle& style,
                      ContentTemplateContent& content) = 0;
};

// Null until the template model is part of the program.
extern ContentHtmlReaderI* pGlContentHtmlReader;

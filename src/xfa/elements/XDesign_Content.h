#pragma once
// The rich-text content of a template value or caption: the paragraphs of an XHTML fragment (the
// "exData" of a draw, field or caption, or a parsed XHTML string), each with its font, para and
// runs. The text layout takes it as plain data (toTemplateContent); it can also be written as one
// string of inline text commands.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_ContentParagraph.h"

class XML_Bit;
class XDesign_Font;
class XDesign_Para;
struct ContentTemplateContent;

class XDesign_Content
{
  public:
    // Paragraphs are added ten at a time.
    static constexpr int kParagraphGrowth = 10;

    // Appends the paragraphs of the XHTML whose root is the node's first child: the "p" and "div"
    // children of a body, TextFlow or div root, else the "p" and "div" elements beside the root.
    // The root's style attributes change the font argument and so reach every paragraph. Legacy
    // XFT content (isXDP false) keeps its space runs and has its character references resolved
    // when the settings say so. True when a paragraph was made.
    bool set(XML_Bit& node, XDesign_Font& font, XDesign_Para& para, bool isXDP);
    void ResolveEntities();
    // The content as inline text commands: every paragraph starts from the default font, every
    // run writes what its font changes; paragraphs are joined by line feeds.
    StringC toInlineString() const;
    // The content as the text layout takes it: fonts linked to the font registry.
    ContentTemplateContent toTemplateContent() const;

    ListT<XDesign_ContentParagraph> paragraphs{kParagraphGrowth};

  private:
    bool appendParagraphsOf(XML_Bit& parent, XDesign_Font& font, XDesign_Para& para);
};

// The inline-command form of an XHTML element (the element whose first child is the XHTML root),
// read in the default font and para: how the XML data-stream input turns an XHTML value into the
// rich text a field value carries.
StringC BuildStringFromTextHtml(XML_Bit& element);

// Lets the text layout read XHTML content through the template's fonts and paras; called once at
// start-up by the run's service registration.
void registerTemplateHtmlReader();

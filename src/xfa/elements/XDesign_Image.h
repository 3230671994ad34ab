#pragma once
// The "image" item of a template: a picture named by a reference ("href", or a "link" child) or
// carried inline as the element's text. Inline data goes into the run's directory of inline
// resources (XDesign_InlineRecourceDir), whose "*" name the image then holds as its reference.
#include "core/StringC.h"
#include "xfa/elements/XDesign_ExData.h"

class XML_Bit;
class ProtoPointerList;

enum XDesign_ImageAspect : int {
    XDesign_AspectNone = 0,
    XDesign_AspectFit = 1,
    XDesign_AspectActual = 2,
    XDesign_AspectWidth = 3,
    XDesign_AspectHeight = 4,
};

class XDesign_Image
{
  public:
    XDesign_Image() = default;
    XDesign_Image(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    // Aspect fit, Base64, content page "1", anchor top left; the texts stay.
    void init();
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    StringC name;
    // Lower case; "image/pdf" is taken as "application/pdf".
    StringC contentType;
    StringC contentPage{u"1"};
    // The picture the item names: a file, or the name of an inline resource.
    StringC href;
    // The reference names an entry of the inline resources, not a file.
    bool isInline = false;
    int aspect = XDesign_AspectFit;
    int transferEncoding = XDesign_TransferBase64;
    // The codes of the anchor types, 0 top left to 8 bottom right.
    int anchorType = 0;
};

#pragma once
// The "textEdit" widget of a ui. Drawing consults its border, framed around the field's content, and
// its first extras, whose "LineSpacingPoints" gives legacy designs their line spacing.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_TextEdit
{
  public:
    XDesign_TextEdit() = default;
    XDesign_TextEdit(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // multiLine back to true; the rest stays.
    void init() { multiLine = true; }

    StringC id;
    bool multiLine = true;
    XDesign_Border border;
    ListT<XDesign_Extras> extras{4};
};

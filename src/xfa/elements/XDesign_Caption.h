#pragma once
// The "caption" of a field or draw: the room it takes beside the content ("reserve", points, on
// the placement side), whether it shows, its font and para, its locale and its value. A caption
// shows only with a reserve above 0.0001 points: without one it is invisible or hidden whatever
// its "presence" says. Before reading, the owner copies its own font into the caption's, so that a
// caption without a "font" child writes in its owner's font.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Content.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_Presence.h"

class XML_Bit;
class ProtoPointerList;

enum XDesign_CaptionPlacement : int {
    XDesign_CaptionLeft = 0,
    XDesign_CaptionTop = 1,
    XDesign_CaptionRight = 2,
    XDesign_CaptionBottom = 3,
    XDesign_CaptionInline = 4,
};

// Which value a caption read.
enum XDesign_CaptionValueKind : int {
    XDesign_CaptionNoValue = 0,
    XDesign_CaptionPlainText = 1,
    XDesign_CaptionRichText = 2,
};

class XDesign_Caption
{
  public:
    XDesign_Caption() = default;
    XDesign_Caption(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);

    // Reads the element over what the caption holds; `locale` is the one in force for its owner.
    // A locale name the locale table does not know ends the run.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // Reserve 0, placement left, presence visible; nothing else changes.
    void init();

    int valueKind = XDesign_CaptionNoValue;
    StringC id;
    float reserve = 0;
    StringC locale;
    StringC text;
    // The rich-text value (value kind 2).
    XDesign_Content content;
    XDesign_Font font;
    XDesign_Para para;
    int placement = XDesign_CaptionLeft;
    int presence = XDesign_PresenceVisible;
    ListT<XDesign_Extras> extras;

  private:
    void readValue(XML_Bit& value, ProtoPointerList& stack);
};

/*
 * Reads the keep and margin properties of a box, both in the same order: prototype, own id, own
 * attributes, then extras children. They differ in what an absent attribute means. A keep target
 * that is missing or unknown leaves the value already held, so a prototype's target shows through,
 * whereas a margin overwrites all four insets on each reading. Neither set() calls init(), so an
 * object that is read twice starts the second time from its earlier state.
 */
#include "xfa/elements/XDesign_KeepMargin.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Extras.h"

namespace {

// Sets `target` from a keep word; other words leave it as it was.
void readTarget(const StringC& word, int& target)
{
    if (word == u"none")
        target = XDesign_KeepNone;
    else if (word == u"contentArea")
        target = XDesign_KeepContentArea;
    else if (word == u"pageArea")
        target = XDesign_KeepPageArea;
}

} // namespace

XDesign_Keep::XDesign_Keep() = default;
XDesign_Keep::XDesign_Keep(const XDesign_Keep& other) = default;
XDesign_Keep& XDesign_Keep::operator=(const XDesign_Keep& other) = default;
XDesign_Keep::~XDesign_Keep() = default;

XDesign_Keep::XDesign_Keep(XML_Bit& element, ProtoPointerList& stack)
{
    set(element, stack);
}

// Only intact defaults to the content area; the other two targets default to none. The extras are
// not emptied here.
void XDesign_Keep::init()
{
    id.flush();
    intact = XDesign_KeepContentArea;
    next = XDesign_KeepNone;
    previous = XDesign_KeepNone;
}

void XDesign_Keep::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    // The whole object is replaced by the prototype, so this must precede the id and the targets.
    // Without a "use", the targets below fall back on the values the object already has.
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    readTarget(element.attributes.Find(u"intact"), intact);
    readTarget(element.attributes.Find(u"next"), next);
    readTarget(element.attributes.Find(u"previous"), previous);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
}

void XDesign_Keep::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Keep* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindKeep, XDESIGN_MISSING("keep", "Keep"))) {
        *this = *prototype;
        // Cleared so that two elements never carry the prototype's id; set() then fills in the
        // element's own.
        id.flush();
    }
}

XDesign_Margin::XDesign_Margin() = default;
XDesign_Margin::XDesign_Margin(const XDesign_Margin& other) = default;
XDesign_Margin& XDesign_Margin::operator=(const XDesign_Margin& other) = default;
XDesign_Margin::~XDesign_Margin() = default;

XDesign_Margin::XDesign_Margin(XML_Bit& element, ProtoPointerList& stack)
{
    set(element, stack);
}

void XDesign_Margin::init()
{
    // Resets the insets alone; id and extras keep their contents.
    topInset = rightInset = bottomInset = leftInset = 0;
}

void XDesign_Margin::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    // Every inset is assigned, so a "use" passes on none that the margin does not repeat.
    topInset = element.attributes.Find(u"topInset").convert2pt(StringC::MeasureInch);
    rightInset = element.attributes.Find(u"rightInset").convert2pt(StringC::MeasureInch);
    bottomInset = element.attributes.Find(u"bottomInset").convert2pt(StringC::MeasureInch);
    leftInset = element.attributes.Find(u"leftInset").convert2pt(StringC::MeasureInch);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"extras") {
            readExtrasChild(extras, child, stack);
            // Only the first extras child counts for a margin, while a keep reads each one it
            // finds.
            break;
        }
    }
}

void XDesign_Margin::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Margin* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindMargin, XDESIGN_MISSING("margin", "Margin"))) {
        *this = *prototype;
        id.flush();
    }
}

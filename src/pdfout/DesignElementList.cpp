/*
 * Parses design-element text into a list, writes the list back as text, and removes elements by
 * page. The parser, set, walks the text one character at a time and collects the parts of an
 * entry. At each semicolon and at the end it passes them to add, which splits off the layer sign,
 * or for a quoted reference directly to addReference, which creates the element. Writing relies on
 * quoteReference to protect names the parser would split or misread, so a change to the syntax
 * must be made on both sides.
 */
#include "pdfout/DesignElementList.h"

DesignElement::DesignElement(const StringC& anchor_, const StringC& designFile_, const StringC& subformName_,
                             const StringC& subformReference_)
    : anchor(anchor_), designFile(designFile_), subformName(subformName_), subformReference(subformReference_)
{
}

namespace
{
// The part of an entry being read. Dropped swallows characters up to the next semicolon, so a
// malformed entry does not spoil the one after it.
enum class Reading { Anchor, X, Y, Reference, Quoted, AfterQuote, PageSide, PageNumber, Dropped };
} // namespace

void DesignElementList::set(const StringC& text)
{
    StringC anchor, x, y, reference, pageSide, pageNumber, sign;
    Reading reading = Reading::Anchor;
    // Stays true after the closing quote, so that endEntry takes the layer sign from the text
    // after the quote and not from the end of the name.
    bool quoted = false;

    auto endEntry = [&]() {
        if (reading == Reading::Quoted)
            reading = Reading::Dropped; // an unclosed quote
        // An entry that ended before its first comma, or was dropped, has no usable reference and
        // adds nothing.
        bool reachedReference = reading == Reading::Reference || reading == Reading::AfterQuote ||
                                reading == Reading::PageSide || reading == Reading::PageNumber;
        if (reachedReference && quoted) {
            sign.trim();
            // Only blanks or a single sign may follow the closing quote; an entry such as
            // NULL,"A"x is skipped.
            if (reference.is_used() && (sign.is_null() || sign == StringC(u"+") || sign == StringC(u"-")))
                addReference(anchor, x, y, reference, sign == StringC(u"+"), sign == StringC(u"-"), pageSide,
                             pageNumber);
        } else if (reachedReference && reference.is_used())
            add(anchor, x, y, reference, pageSide, pageNumber);
        // The parts are shared by all entries, so they are cleared here even when nothing was
        // added.
        anchor = x = y = reference = pageSide = pageNumber = sign = StringC();
        reading = Reading::Anchor;
        quoted = false;
    };

    for (int i = 0; i < text.length(); ++i) {
        char16_t c = text[i];
        // Tested before the semicolon, which would otherwise end the entry in the middle of a
        // quoted name.
        if (reading == Reading::Quoted) {
            // Within quotes every character is the name's; a doubled quote stands for one.
            if (c != u'"')
                reference += c;
            else if (i + 1 < text.length() && text[i + 1] == u'"')
                reference += text[++i];
            else
                reading = Reading::AfterQuote;
            continue;
        }
        if (c == u';') {
            endEntry();
            continue;
        }
        switch (reading) {
        case Reading::Dropped:
            break;
        case Reading::Anchor:
            if (c == u',')
                reading = Reading::Reference;
            else if (c == u'[') {
                // A bracket discards any anchor text before it. Text after the closing bracket is
                // collected as an anchor again, and a non-blank one makes addReference ignore the
                // position.
                anchor = x = y = StringC();
                reading = Reading::X;
            } else if (c == u']')
                reading = Reading::Dropped;
            else
                anchor += c;
            break;
        case Reading::X:
            if (c == u':')
                reading = Reading::Y;
            else if (c == u']')
                reading = Reading::Anchor;
            else if (c == u'[')
                reading = Reading::Dropped;
            else
                x += c;
            break;
        case Reading::Y:
            if (c == u']')
                reading = Reading::Anchor;
            else if (c == u':' || c == u'[')
                reading = Reading::Dropped;
            else
                y += c;
            break;
        case Reading::Reference:
            if (c == u',')
                reading = Reading::PageSide;
            else if (c == u'"' && !quoted && StringC(reference).trim().is_null()) {
                // Only blanks came before this quote, and they are discarded. A quote further on,
                // as in A"B, is an ordinary character of the name.
                reference = StringC();
                quoted = true;
                reading = Reading::Quoted;
            } else
                reference += c;
            break;
        case Reading::Quoted:
            // Quoted characters were consumed before the switch, so this case only completes it.
            break;
        case Reading::AfterQuote:
            if (c == u',')
                reading = Reading::PageSide;
            else
                sign += c;
            break;
        case Reading::PageSide:
            if (c == u',')
                reading = Reading::PageNumber;
            else if (c == u':' || c == u'[' || c == u']')
                reading = Reading::Dropped;
            else
                pageSide += c;
            break;
        case Reading::PageNumber:
            // A further separator here rejects the whole entry, including the parts already
            // collected.
            if (c == u',' || c == u':' || c == u'[' || c == u']')
                reading = Reading::Dropped;
            else
                pageNumber += c;
            break;
        }
    }
    // The last entry needs no semicolon. After a trailing semicolon this call finds an empty entry
    // and adds nothing.
    endEntry();
}

void DesignElementList::add(StringC& anchor, StringC& x, StringC& y, StringC& reference, StringC& pageSide,
                            StringC& pageNumber)
{
    // Trimmed first, so that a sign followed by blanks is still the last character.
    reference.trim();
    bool onTop = false, atBottom = false;
    // One sign at most is removed: "A++" becomes the name "A+" drawn on top. A lone "+" leaves an
    // empty reference, which addReference rejects.
    if (reference.is_used() && reference[reference.length() - 1] == u'+') {
        onTop = true;
        reference = StringC(reference.wc_str(), reference.wc_str() + reference.length() - 1);
    } else if (reference.is_used() && reference[reference.length() - 1] == u'-') {
        atBottom = true;
        reference = StringC(reference.wc_str(), reference.wc_str() + reference.length() - 1);
    }
    addReference(anchor, x, y, reference, onTop, atBottom, pageSide, pageNumber);
}

void DesignElementList::addReference(StringC& anchor, StringC& x, StringC& y, const StringC& reference, bool onTop,
                                     bool atBottom, StringC& pageSide, StringC& pageNumber)
{
    StringC designFile, subformName;
    // "D|S" gives design file D and subform S. Parts after the second are not used for either, and
    // with fewer than two the subform name stays empty, so nothing is added.
    if (reference.find(u'|') >= 0) {
        ListT<StringC> parts;
        reference.tokenizer(u'|', parts, true);
        if (parts.count() >= 2) {
            designFile = parts[0];
            subformName = parts[1];
        }
    } else
        subformName = reference;

    anchor.trim().to_upper();
    subformName.trim().to_upper();
    if (subformName.is_null())
        return;

    // The reference is stored unsplit and in its own case, because toString writes it and not the
    // two parts.
    DesignElement& element = *AddAsPointer(std::make_unique<DesignElement>(anchor, designFile, subformName, reference));
    element.onTop = onTop;
    element.atBottom = atBottom;
    // A blank anchor means a position, and a missing coordinate counts as 0. The entry ",FORM" is
    // thus placed at 0,0 and written back as "[0pt:0pt],FORM".
    if (anchor.is_null()) {
        element.hasPosition = 1;
        element.x = x.is_used() ? x.convert2pt(StringC::MeasureInch) : 0.0f;
        element.y = y.is_used() ? y.convert2pt(StringC::MeasureInch) : 0.0f;
    }

    pageSide.to_upper().trim();
    if (pageSide == StringC(u"F") || pageSide == StringC(u"FRONT") || pageSide == StringC(u"FRONTPAGE"))
        element.pageSide = DesignElementFrontPages;
    else if (pageSide == StringC(u"B") || pageSide == StringC(u"BACK") || pageSide == StringC(u"BACKPAGE"))
        element.pageSide = DesignElementBackPages;

    if (pageNumber.is_used()) {
        // A negative number becomes 0, which binds the element to no particular page.
        int number = pageNumber.to_int();
        element.pageNumber = number < 0 ? 0 : number;
    }
}

namespace
{
// Points with a unit, and digits enough that the float reads back unchanged.
StringC pointsText(float value)
{
    StringC text;
    text.set(static_cast<double>(value), StringC(u"%.9g"));
    // Without the unit, set would read the number as inches and turn 72 points into 5184.
    text += u"pt";
    return text;
}
} // namespace

StringC DesignElementList::quoteReference(const StringC& reference)
{
    // An opening quote would start a quoted name and outer blanks would be trimmed on reading. The
    // test for an empty reference comes first because the others index into it.
    bool plain = reference.is_used() && reference[0] != u'"' && reference[0] != u' ' &&
                 reference[reference.length() - 1] != u' ';
    if (plain) {
        // A final sign would be taken for the layer sign, and a semicolon or comma would end the
        // reference early.
        const char16_t last = reference[reference.length() - 1];
        plain = last != u'+' && last != u'-' && reference.find(u';') < 0 && reference.find(u',') < 0;
    }
    if (plain)
        return reference;
    StringC quoted(u"\"");
    for (int i = 0; i < reference.length(); ++i) {
        // Quotes inside are doubled: A"B,C is written as "A""B,C", which set reads back as A"B,C.
        if (reference[i] == u'"')
            quoted += u'"';
        quoted += reference[i];
    }
    quoted += u'"';
    return quoted;
}

StringC DesignElementList::toString() const
{
    StringC text;
    for (int i = 0; i < count(); ++i) {
        const DesignElement& element = (*this)[i];
        if (i > 0)
            text += u';';
        if (element.hasPosition) {
            text += u'[';
            text += pointsText(element.x);
            text += u':';
            text += pointsText(element.y);
            text += u']';
        } else
            text += element.anchor;
        text += u',';
        text += quoteReference(element.subformReference);
        // The sign goes outside the quotes, where set looks for it.
        if (element.onTop)
            text += u'+';
        else if (element.atBottom)
            text += u'-';
        // The comma is written even when only a page number follows, so that the number stays in
        // its own field: "NULL,FORM,,3" is page 3 on both sides.
        if (element.pageSide != DesignElementBothSides || element.pageNumber > 0) {
            text += u',';
            if (element.pageSide == DesignElementFrontPages)
                text += u'F';
            else if (element.pageSide == DesignElementBackPages)
                text += u'B';
        }
        if (element.pageNumber > 0) {
            text += u',';
            text += StringC().set(element.pageNumber, 10);
        }
    }
    return text;
}

bool DesignElementList::killPageSide(int side)
{
    bool removed = false;
    // Runs from the end, so that a removal does not shift the entries still to be visited.
    for (int i = count() - 1; i >= 0; --i) {
        if ((*this)[i].pageSide == side) {
            RemoveEntry(i);
            removed = true;
        }
    }
    return removed;
}

bool DesignElementList::killFrontPageDesigns() { return killPageSide(DesignElementFrontPages); }

bool DesignElementList::killBackPagePageDesigns() { return killPageSide(DesignElementBackPages); }

bool DesignElementList::killNotPageNoDesign(int pageNumber)
{
    if (pageNumber <= 0)
        return false;
    bool removed = false;
    for (int i = count() - 1; i >= 0; --i) {
        int number = (*this)[i].pageNumber;
        // Elements with number 0 belong to every page and stay: for page 3, those with 0 and 3 are
        // kept and one with 5 is removed.
        if (number > 0 && number != pageNumber) {
            RemoveEntry(i);
            removed = true;
        }
    }
    return removed;
}

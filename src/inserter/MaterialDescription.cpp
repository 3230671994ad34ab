// The material description language: reading a description into a material (set), writing one
// (toString), and the comparison of materials.
#include <cmath>
#include <string>
#include <vector>

#include "core/EventLogC.h"
#include "inserter/MaterialC.h"

namespace {

// Descriptions are read in two steps: set() cuts the raw text into command letters and values,
// then applies them in order, so a later item for the same field wins. toString() writes the same
// letters and leaves out some values that equal the defaults. Blanks separate items, so a blank
// inside a text travels as this no-break space and textValue() turns it back. The "Defined" flags
// set while reading steer what completion takes from a configured material.
constexpr char16_t kNoBreakSpace = u'\u00A0';

// Each letter here needs its case in the switch of set(); without one its items would be dropped
// silently by the default branch.
bool isCommandLetter(char16_t c)
{
    return std::u16string_view(u"CDFGILMNOPSTW").find(c) != std::u16string_view::npos;
}

bool isItemEnd(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// A text value as the description spells it: entities resolved, no-break spaces back to blanks.
// An entity may stand for a control character, which would go on into ids, tickets, insertion-set
// files and the log: it becomes a blank, and `controlFound` tells the caller to warn.
StringC textValue(StringC value, bool upperCase, StringC& controlFound)
{
    // This comes first so that a no-break space written as an entity also becomes a blank, and so
    // that the loop below sees control characters written as entities.
    value.resolveEntitys();
    value.replace_all(kNoBreakSpace, u' ');
    for (int i = 0; i < value.length(); ++i)
        if (value[i] < 32) {
            // Only the first one is kept for the message, as a decimal entity: character 7 gives
            // "&#7;".
            if (controlFound.is_null()) {
                controlFound = u"&#";
                controlFound += StringC(static_cast<int>(value[i]), 10);
                controlFound += u';';
            }
            value[i] = u' ';
        }
    if (upperCase)
        value.to_upper();
    return value;
}

void warnOnce(char16_t const* english, char16_t const* german, StringC const& argument = StringC())
{
    SysLog.Warn2NotRepeat(StringC(english), StringC(german), argument, StringC(), StringC(), StringC());
}

struct Item
{
    char16_t command;
    StringC value;
};

} // namespace

MaterialC& MaterialC::set(StringC const& description)
{
    std::u16string_view const text = description.view();
    std::vector<Item> items;
    items.reserve(16);
    size_t i = 0;
    while (i < text.size()) {
        char16_t const c = text[i];
        if (isItemEnd(c)) {
            ++i;
        } else if (isCommandLetter(c) && i + 1 < text.size() && text[i + 1] == u':') {
            // The value is cut from the raw text, before entities are resolved, so an entity that
            // stands for a blank does not end the item. A further colon stays part of the value.
            size_t end = i + 2;
            while (end < text.size() && !isItemEnd(text[end]))
                ++end;
            items.push_back({c, StringC(text.substr(i + 2, end - i - 2))});
            i = end;
        } else if (c == u'0' || c == u'1') {
            // A bare 0 or 1 becomes an ordinary N item and follows the same order as the others;
            // higher counts need N:.
            items.push_back({u'N', StringC(c)});
            ++i;
        } else {
            SysLog.Warn2(StringC(u"unknown material or insertion command '%1%' in command '%2%'"),
                         StringC(u"unbekanntes Material- oder Insertion-Kommando '%1%' im Kommando '%2%'"),
                         StringC(c), description, StringC(), StringC());
            // Only one character is skipped: "XM:FLYER7" warns about the X and still reads the
            // material id.
            ++i;
        }
    }

    StringC controlFound; // the first control character a value held, as an entity
    for (Item& item : items) {
        StringC& value = item.value.trim();
        // An empty value leaves the field of most letters alone, but N, O and P act on it: N takes
        // what to_int() makes of an empty text, O warns about an unknown type and P becomes false.
        bool const given = value.is_used();
        switch (item.command) {
        case u'M':
            if (given)
                MaterialID = textValue(value, true, controlFound);
            break;
        case u'C':
            if (given)
                Code = textValue(value, true, controlFound);
            break;
        case u'I':
            if (given)
                Description = textValue(value, false, controlFound);
            break;
        case u'T':
            if (given)
                Tray = textValue(value, false, controlFound);
            break;
        case u'N':
            No = value.to_int();
            break;
        case u'F':
            if (given) {
                // Known sides are not cleared: when height and width are both set, completion
                // renames the format after them.
                SizeDefined = true;
                Format = textValue(value, true, controlFound);
            }
            break;
        case u'D':
            if (given) {
                SizeDefined = true;
                std::vector<StringC> const pieces = value.split(StringC(u"x"));
                // Width comes before height: D:210x99 sets width 210 and height 99 and keeps the
                // thickness. An empty piece keeps its side, and a fourth piece is ignored.
                float* const sides[] = {&Width, &Height, &Thickness};
                for (size_t k = 0; k < pieces.size() && k < 3; ++k)
                    if (pieces[k].is_used())
                        *sides[k] = pieces[k].convert2mm(StringC::MeasureMillimetre);
            }
            if (Width < 0) {
                warnOnce(u"width of a material can't be less than 0", u"Breite eines Materials kann nicht kleine als 0 sein");
                Width = 0;
            }
            if (Height < 0) {
                warnOnce(u"height of a material can't be less than 0", u"Hoehe eines Materials kann nicht kleine als 0 sein");
                Height = 0;
            }
            if (Thickness < 0) {
                warnOnce(u"thickness of a material can't be less than 0", u"Dicke eines Materials kann nicht kleine als 0 sein");
                Thickness = 0;
            }
            break;
        case u'W':
            if (given)
                Weight = value.convert2gram(StringC::WeightGram);
            if (Weight < 0) {
                warnOnce(u"weight of a material can't be less than 0", u"Gewicht eines Materials kann nicht kleine als 0 sein");
                Weight = 0;
            }
            break;
        case u'G':
            if (given) {
                Grammage = value.to_float();
                GrammageDefined = true;
            }
            // A negative value also clears the flag, so completion may take the configured
            // grammage. G:0 keeps the flag; completion then puts in 80 or, for a material not yet
            // configured that has a weight, the grammage worked out from that weight.
            if (Grammage < 0) {
                warnOnce(u"grammage of a material can't be less than 0", u"Grammatur eines Materials kann nicht kleine als 0 sein");
                Grammage = 0;
                GrammageDefined = false;
            }
            break;
        case u'L':
            if (given)
                FoldLayers = value.to_int();
            if (FoldLayers < 1) {
                warnOnce(u"fold layers of a material can't be less than 1", u"FoldLayers eines Materials kann nicht kleiner als 1 sein");
                FoldLayers = 1;
            }
            break;
        case u'O': {
            StringC const type = StringC(value).to_upper();
            if (type == StringC(u"DONOTFOLD") || type == StringC(u"ISFOLDED") || type == StringC(u"ISFOLDABLE")) {
                FoldType = type == StringC(u"DONOTFOLD") ? DONOTFOLD : type == StringC(u"ISFOLDED") ? ISFOLDED : ISFOLDABLE;
                FoldTypeDefined = true;
            } else {
                warnOnce(u"fold type  '%1%' of a material is unknown", u"FoldType '%1%' eines Materials ist unbekannt", type);
            }
            // Completion of a material not yet configured takes zero layers for an undescribed
            // fold and would turn doNotFold into foldable; one layer keeps the type given here.
            if (FoldLayers < 1)
                FoldLayers = 1;
            break;
        }
        case u'P': {
            StringC const flag = StringC(value).to_upper();
            Optional = flag == StringC(u"1") || flag == StringC(u"TRUE") || flag == StringC(u"X") || flag == StringC(u"YES");
            break;
        }
        case u'S':
            if (given)
                SheetsLayers = value.to_int();
            // Zero is allowed and leaves the capacity open: completion takes it from the
            // configured material or, for an envelope not yet configured, from its size.
            if (SheetsLayers < 0) {
                warnOnce(u"SheetsLayers of a material can't be less than 0", u"SheetsLayers eines Materials kann nicht kleiner als 0 sein");
                SheetsLayers = 0;
            }
            break;
        default:
            break;
        }
    }
    // One warning per description, however many control characters were replaced.
    if (controlFound.is_used())
        SysLog.Warn2(StringC(u"unknown material or insertion command '%1%' in command '%2%'"),
                     StringC(u"unbekanntes Material- oder Insertion-Kommando '%1%' im Kommando '%2%'"),
                     controlFound, description, StringC(), StringC());
    return *this;
}

namespace {

// A description is written into one buffer and becomes a text once: appending to a text would
// reallocate it at every item.
using DescriptionBuffer = std::u16string;

void appendView(DescriptionBuffer& out, StringC const& text)
{
    out.append(text.view());
}

void appendFloat(DescriptionBuffer& out, float value)
{
    appendView(out, StringC(value));
}

// Keeps the order in which D: is read, width before height, so that the text can serve as a D:
// value for set().
void appendDimension(DescriptionBuffer& out, MaterialC const& m)
{
    appendFloat(out, m.Width);
    out += u"mmx";
    appendFloat(out, m.Height);
    out += u"mmx";
    appendFloat(out, m.Thickness);
    out += u"mm";
}

// A text value as a description writes it: one word that reads back as the same text.
void appendEscaped(DescriptionBuffer& out, StringC const& value)
{
    for (char16_t c : value.view()) {
        // Either character would end the item when set() reads it. Both come back as a blank, so a
        // tab does not survive.
        if (c == u' ' || c == u'\t')
            out += kNoBreakSpace;
        else if (c == u':')
            out += u'#';
        else if (c == u'\r')
            continue;
        else if (c < 32 && c != u'\n')
            out += u' ';
        else
            out += c;
    }
}

} // namespace

StringC MaterialC::GetDimension() const
{
    DescriptionBuffer out;
    appendDimension(out, *this);
    return StringC(out);
}

StringC MaterialC::toString() const
{
    if (!MaterialID.is_used() && !Tray.is_used())
        return StringC();
    DescriptionBuffer out;
    out.reserve(128);
    auto item = [&out](char16_t const* command) {
        if (!out.empty())
            out += u' ';
        out += command;
    };
    auto escapedItem = [&](char16_t const* command, StringC const& value) {
        item(command);
        appendEscaped(out, value);
    };
    if (MaterialID.is_used())
        escapedItem(u"M:", MaterialID);
    if (Code.is_used())
        escapedItem(u"C:", Code);
    if (Tray.is_used())
        escapedItem(u"T:", Tray);
    // A count of 0 or 1 is left out; a new material that reads the text has 1.
    if (No > 1) {
        item(u"N:");
        appendView(out, StringC(No, 10));
    }
    if (Format.is_used())
        escapedItem(u"F:", Format);
    item(u"D:");
    appendDimension(out, *this);
    // Rounded to hundredths: 4.9896 becomes 4.99, while a weight below 0.005 g becomes 0 and is
    // not written.
    double const weight = std::floor(Weight * 100 + 0.5) / 100;
    if (weight > 0.0001) {
        item(u"W:");
        appendFloat(out, static_cast<float>(weight));
        out += u"gram";
    }
    long const grammage = std::lround(std::floor(static_cast<double>(Grammage) + 0.5));
    // A new material already has 80, so 80 needs no item, and 80.4 rounds to 80 and is left out
    // too. Zero is written only when the weight is at most 0.1 g.
    if (grammage != 80 && (grammage != 0 || Weight <= 0.1)) {
        item(u"G:");
        appendView(out, StringC(static_cast<long long>(grammage), 10));
    }
    if (FoldType == DONOTFOLD)
        item(u"O:doNotFold");
    else if (FoldType == ISFOLDED)
        item(u"O:isFolded");
    else if (FoldType == ISFOLDABLE)
        item(u"O:isFoldable");
    // A single layer needs no item, because reading the O: item raises the layers to at least 1.
    if (FoldLayers > 1) {
        item(u"L:");
        appendView(out, StringC(FoldLayers, 10));
    }
    if (Optional)
        item(u"P:true");
    if (Description.is_used())
        escapedItem(u"I:", Description);
    if (SheetsLayers > 0) {
        item(u"S:");
        appendView(out, StringC(SheetsLayers, 10));
    }
    return StringC(out);
}

// The tolerances keep equality from carrying over: widths of 100, 100.6 and 101.2 are equal in
// neighbouring pairs, but the first and last are not. Thicknesses of 0.1 and 0.9 mm also count as
// equal.
bool MaterialC::operator==(MaterialC const& other) const
{
    return MaterialID == other.MaterialID && Code == other.Code && Description == other.Description &&
           No == other.No && Tray == other.Tray && FoldType == other.FoldType && FoldLayers == other.FoldLayers &&
           Format == other.Format && Optional == other.Optional && SheetsLayers == other.SheetsLayers &&
           std::fabs(Width - other.Width) < 1 && std::fabs(Height - other.Height) < 1 &&
           std::fabs(Thickness - other.Thickness) < 1 && std::fabs(Weight - other.Weight) < 1 &&
           std::fabs(Grammage - other.Grammage) < 0.001f;
}

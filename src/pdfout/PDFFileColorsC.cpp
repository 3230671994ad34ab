/*
 * Decides whether a colour has to reach the kit, and in which form. A colour as a caller gave it
 * is first compared exactly with the one its slot was last decided on; if it differs, it is
 * copied, mapped through the profile, clamped and compared with the slot again, now with a
 * tolerance. A colour the slot does not hold is stored there and then sent. The undefined flag of
 * a slot overrules both comparisons.
 */
#include "pdfout/PDFFileColorsC.h"

#include "config/PDFProfileC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFICCProfileLookup.h"
#include "pdfout/PDFlibAdapter.h"

#include <algorithm>
#include <cmath>

namespace {

// Decimal components closer than this count as equal (a hundredth of a percent would show).
constexpr double kComponentTolerance = 0.001;

// The difference has to stay below the tolerance: 50.0 and 50.0005 are equal, 50.0 and 50.002 are
// not. A slot is not rewritten on a match, so small steps cannot add up unsent: after 50.0 and
// 50.0008, 50.0016 is compared with 50.0 and differs.
bool nearlyEqual(double a, double b) { return std::fabs(a - b) < kComponentTolerance; }

bool sameComponents(const BasicColorC& a, const BasicColorC& b)
{
    // Members that the colour's space does not use are compared as well, so a leftover value can
    // cause a needless send but not suppress a needed one.
    return a.red == b.red && a.green == b.green && a.blue == b.blue && nearlyEqual(a.component1, b.component1) &&
           nearlyEqual(a.component2, b.component2) && nearlyEqual(a.component3, b.component3) &&
           nearlyEqual(a.component4, b.component4);
}

// A replacement matches on the components its space uses.
bool matchesReplacement(const BasicColorC& color, const BasicColorC& from)
{
    if (from.kind != color.kind || !(from.name == color.name))
        return false;
    switch (color.kind) {
    case ColorSpaceRGB:
        return from.red == color.red && from.green == color.green && from.blue == color.blue;
    case ColorSpaceGray:
        return from.red == color.red;
    case ColorSpaceCMYK:
        return nearlyEqual(from.component1, color.component1) && nearlyEqual(from.component2, color.component2) &&
               nearlyEqual(from.component3, color.component3) && nearlyEqual(from.component4, color.component4);
    case ColorSpaceLAB:
        return nearlyEqual(from.component1, color.component1) && nearlyEqual(from.component2, color.component2) &&
               nearlyEqual(from.component3, color.component3);
    case ColorSpaceAuto:
        break;
    }
    return false;
}

// The same colour as given, before any mapping: the mapping may tell apart what the tolerance of
// the comparison after it does not.
bool identicalColors(const BasicColorC& a, const BasicColorC& b)
{
    // Exact comparison, since a replacement for 49.9995 takes in 50.0, which is 0.0005 away, but
    // not 50.0006, which is 0.0011 away.
    return a.kind == b.kind && a.red == b.red && a.green == b.green && a.blue == b.blue &&
           a.component1 == b.component1 && a.component2 == b.component2 && a.component3 == b.component3 &&
           a.component4 == b.component4 && a.name == b.name;
}

template <class T> T clampTo(T value, T low, T high) { return std::min(std::max(value, low), high); }

// The kit's words for the colour slots.
const char16_t* kindWord(FillStrokeTypeE type)
{
    switch (type) {
    case FST_FILL:
        return u"fill";
    case FST_STROKE:
        return u"stroke";
    case FST_FILLSTROKE:
        return u"fillstroke";
    }
    return u"";
}

// RGB and gray components go to the kit as fractions, divided in single precision.
double fraction255(int value) { return static_cast<float>(value) / 255.0f; }

} // namespace

// --- one colour --------------------------------------------------------------------------------

PDFFileColorC& PDFFileColorC::operator=(const PDFFileColorC& other)
{
    BasicColorC::operator=(other);
    // Cleared even when the source is itself undefined: storing a colour in a slot is what makes
    // the slot count.
    undefined = false;
    return *this;
}

PDFFileColorC& PDFFileColorC::operator=(const BasicColorC& color)
{
    BasicColorC::operator=(color);
    undefined = false;
    return *this;
}

void PDFFileColorC::init()
{
    BasicColorC::operator=(BasicColorC());
    undefined = true;
}

void PDFFileColorC::convertByProfile(const PDFProfileC& profile)
{
    const PDFColorReplacementsC& replacements = profile.colorReplacements;
    for (int i = 0; i < replacements.count(); ++i) {
        if (matchesReplacement(*this, replacements[i].from)) {
            // The base assignment swaps the colour without touching the undefined flag. The first
            // match ends the search, so with A to B and B to C in the list, A becomes B and not C.
            BasicColorC::operator=(replacements[i].to);
            break;
        }
    }
    // Tested after the replacement, so a replacement that brings its own profile name keeps it.
    // The kind below is the new one too: RGB replaced by an unnamed CMYK colour gets the default
    // CMYK profile.
    if (name.is_used())
        return;
    switch (kind) {
    case ColorSpaceRGB:
        name = profile.defaultRGB;
        break;
    case ColorSpaceCMYK:
        name = profile.defaultCMYK;
        break;
    case ColorSpaceGray:
        name = profile.defaultGray;
        break;
    case ColorSpaceLAB:
    case ColorSpaceAuto:
        break;
    }
}

// Touches only the components the space uses; gray is held in red. An RGB red of 300 becomes 255,
// a CMYK component of -5 becomes 0.
void PDFFileColorC::clamp()
{
    switch (kind) {
    case ColorSpaceRGB:
        red = clampTo(red, 0, 255);
        green = clampTo(green, 0, 255);
        blue = clampTo(blue, 0, 255);
        break;
    case ColorSpaceGray:
        red = clampTo(red, 0, 255);
        break;
    case ColorSpaceCMYK:
        component1 = clampTo(component1, 0.0, 100.0);
        component2 = clampTo(component2, 0.0, 100.0);
        component3 = clampTo(component3, 0.0, 100.0);
        component4 = clampTo(component4, 0.0, 100.0);
        break;
    case ColorSpaceLAB:
        component1 = clampTo(component1, 0.0, 100.0);
        component2 = clampTo(component2, -128.0, 127.0);
        component3 = clampTo(component3, -128.0, 127.0);
        break;
    case ColorSpaceAuto:
        break;
    }
}

bool PDFFileColorC::sameColorAs(const BasicColorC& other) const
{
    return kind == other.kind && name == other.name && sameComponents(*this, other);
}

// --- the pair of a drawing context --------------------------------------------------------------

void PDFFileColorsC::init()
{
    stroke.init();
    fill.init();
}

// The stored colour and the record of the given one stay as they are, because set_color and
// decidedOn both test the flag before relying on them.
void PDFFileColorsC::undefine_color(int type)
{
    if (type == FST_FILL || type == FST_FILLSTROKE)
        fill.undefined = true;
    if (type == FST_STROKE || type == FST_FILLSTROKE)
        stroke.undefined = true;
}

void PDFFileColorsC::set_color(PDFlibAdapter& adapter, PDFFileColorC& color, PDFFileC& file, FillStrokeTypeE type)
{
    // Without this, red given through the other overload and then blue set through this one would
    // leave red on record, and red given again would be skipped while the kit draws blue.
    forgetGiven(type);
    if (file.profile != nullptr)
        color.convertByProfile(*file.profile);
    // Clamping follows the mapping because a replacement colour can be out of range too, and
    // precedes the comparison so that a red of 300 and one of 255 count as the same.
    color.clamp();
    const auto holds = [&color](const PDFFileColorC& slot) { return !slot.undefined && slot.sameColorAs(color); };
    switch (type) {
    case FST_FILL:
        if (holds(fill))
            return;
        fill = color;
        break;
    case FST_STROKE:
        if (holds(stroke))
            return;
        stroke = color;
        break;
    case FST_FILLSTROKE:
        // One slot that differs is enough to send both again in a single call.
        if (holds(fill) && holds(stroke))
            return;
        fill = color;
        stroke = color;
        break;
    default:
        return;
    }
    send(adapter, color, file, type);
}

void PDFFileColorsC::set_color(PDFFileC& file, const BasicColorC& given, FillStrokeTypeE type)
{
    if (decidedOn(given, type))
        return;
    working = given;
    set_color(file.getAdapter(), working, file, type);
    // Assigned member by member, so that the remembered name keeps its buffer.
    const auto remember = [&given](GivenColorC& decided) {
        decided.color = given;
        decided.known = true;
    };
    // Recorded only after set_color, which clears these records at its start.
    if (type == FST_STROKE || type == FST_FILLSTROKE)
        remember(stroke_given);
    if (type == FST_FILL || type == FST_FILLSTROKE)
        remember(fill_given);
}

// Relies on equal input giving equal output, which holds while the file's profile is unchanged.
// After a change of profile both slots have to be undefined first, or the old mapping stays in
// effect.
bool PDFFileColorsC::decidedOn(const BasicColorC& given, FillStrokeTypeE type) const
{
    const auto holds = [&given](const PDFFileColorC& slot, const GivenColorC& decided) {
        return !slot.undefined && decided.known && identicalColors(decided.color, given);
    };
    switch (type) {
    case FST_FILL:
        return holds(fill, fill_given);
    case FST_STROKE:
        return holds(stroke, stroke_given);
    case FST_FILLSTROKE:
        return holds(fill, fill_given) && holds(stroke, stroke_given);
    }
    return false;
}

void PDFFileColorsC::forgetGiven(FillStrokeTypeE type)
{
    if (type == FST_STROKE || type == FST_FILLSTROKE)
        stroke_given.known = false;
    if (type == FST_FILL || type == FST_FILLSTROKE)
        fill_given.known = false;
}

void PDFFileColorsC::send(PDFlibAdapter& adapter, const PDFFileColorC& color, PDFFileC& file, FillStrokeTypeE type)
{
    const char16_t* const slot = kindWord(type);
    // LAB values go out undivided, and before the profile look-up, so a name on such a colour has
    // no effect on what is sent.
    if (color.kind == ColorSpaceLAB) {
        adapter.setcolor(slot, u"lab", color.component1, color.component2, color.component3, 0);
        return;
    }
    if (color.kind != ColorSpaceRGB && color.kind != ColorSpaceCMYK && color.kind != ColorSpaceGray)
        return; // an unknown space is remembered, never sent
    int profile = -1;
    if (color.name.is_used()) {
        // The kit knows this profile by keyword, so no handle is looked up. The option has to come
        // before setcolor, because it selects the profile that iccbasedrgb refers to.
        if (color.kind == ColorSpaceRGB && color.name.compareIgnoreCases(u"srgb") == 0) {
            adapter.set_option(u"iccprofilergb=srgb");
            adapter.setcolor(slot, u"iccbasedrgb", fraction255(color.red), fraction255(color.green),
                             fraction255(color.blue), 0);
            return;
        }
        profile = PDFICCProfileLookupC::findOrCreateICCBased(file, color.name);
    }
    // Handle 0 is valid; a negative one sends the same components in the device space.
    const bool icc = profile >= 0;
    switch (color.kind) {
    case ColorSpaceRGB:
        if (icc)
            adapter.set_option(u"iccprofilergb=" + PDFlibAdapter::to_u16string(profile));
        adapter.setcolor(slot, icc ? u"iccbasedrgb" : u"rgb", fraction255(color.red),
                         fraction255(color.green), fraction255(color.blue), 0);
        break;
    case ColorSpaceCMYK:
        if (icc)
            adapter.set_option(u"iccprofilecmyk=" + PDFlibAdapter::to_u16string(profile));
        // Percentages become fractions: 45 is sent as 0.45.
        adapter.setcolor(slot, icc ? u"iccbasedcmyk" : u"cmyk", color.component1 / 100,
                         color.component2 / 100, color.component3 / 100, color.component4 / 100);
        break;
    case ColorSpaceGray:
        if (icc)
            adapter.set_option(u"iccprofilegray=" + PDFlibAdapter::to_u16string(profile));
        adapter.setcolor(slot, icc ? u"iccbasedgray" : u"gray", fraction255(color.red), 0, 0, 0);
        break;
    case ColorSpaceLAB:
    case ColorSpaceAuto:
        break;
    }
}

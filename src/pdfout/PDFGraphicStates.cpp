/*
 * Skips kit calls whose effect is already in place. The line setters compare a value with the
 * remembered one and store it before they call the kit; opacity states and URI actions sit in
 * lists that are searched before a new object is made. Opacity takes two steps: findOrCreate gives
 * an index, then set makes that state current for the page or template. The memory is right only
 * if init and the forget methods are called when the kit's state starts afresh.
 */
#include "pdfout/PDFGraphicStates.h"

#include "config/PDFProfileC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

#include <algorithm>
#include <cmath>

namespace {

// Opacities closer than this are the same state.
constexpr float kOpacityTolerance = 0.0001f;

// PDF before 1.4 knows no transparency: such files get stroke adjustment only.
constexpr double kOldestVersion = 1.0;
// Lies between 1.3 and 1.4, so the comparison does not depend on how either is rounded as a
// double.
constexpr double kNewestVersionWithoutTransparency = 1.35;

// Indexed by blendmodeE, so the order has to match the enum.
constexpr const char16_t* kBlendModeNames[] = {
    u"None",    u"Color",     u"ColorDodge", u"ColorBurn",  u"Darken",  u"Difference",
    u"Exclusion", u"HardLight", u"Hue",      u"Lighten",    u"Luminosity", u"Multiply",
    u"Normal",  u"Overlay",   u"Saturation", u"Screen",     u"SoftLight",
};

bool isPdfA1(const PDFProfileC& profile) { return profile.pdfa == 100 || profile.pdfa == 101; }

bool versionWithoutTransparency(const PDFProfileC& profile)
{
    if (profile.pdfa != 0)
        return false;
    const double version = profile.versionText.to_double();
    return version >= kOldestVersion && version <= kNewestVersionWithoutTransparency;
}

bool isOpacity(float value) { return value >= 0.0f && value <= 1.0f; }

} // namespace

// --- line state --------------------------------------------------------------------------------

void PDFFileStateC::init()
{
    // No usable width, cap or count is -1, so the first call after init differs from what is
    // remembered, even one that asks for a solid line.
    line_width = -1.0f;
    line_cap = -1;
    dash_count = -1;
    colors.init();
}

void PDFFileStateC::setlinewidth(PDFlibAdapter& adapter, float width)
{
    if (width == line_width)
        return;
    line_width = width;
    if (width > kSmallestLineWidth)
        adapter.setlinewidth(width);
}

void PDFFileStateC::setlinecap(PDFlibAdapter& adapter, int cap)
{
    if (cap == line_cap)
        return;
    line_cap = cap;
    constexpr const char16_t* kCaps[] = {u"linecap=butt", u"linecap=round", u"linecap=projecting"};
    if (cap >= 0 && cap <= 2)
        adapter.set_graphics_option(kCaps[cap]);
}

void PDFFileStateC::setdasharray(PDFlibAdapter& adapter, const float* lengths, int count)
{
    // Has to come first, as it bounds the reads from lengths and the writes to dashes. Eight
    // lengths are cut to six, and a negative count is treated as none.
    count = std::clamp(count, 0, kMostDashes);
    if (count == dash_count && std::equal(lengths, lengths + count, dashes))
        return;
    dash_count = count;
    std::copy(lengths, lengths + count, dashes);
    if (count == 0) {
        adapter.clear_dasharray();
        return;
    }
    StringC pattern;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            pattern += u' ';
        pattern += StringC(lengths[i]);
    }
    adapter.set_dasharray(pattern.view());
}

// --- graphic states ----------------------------------------------------------------------------

const char16_t* PDFGStateC::blendModeName(blendmodeE mode)
{
    const int index = static_cast<int>(mode);
    return index >= 0 && index <= SoftLight ? kBlendModeNames[index] : u"Normal";
}

bool PDFGStateC::operator==(const PDFGStateC& other) const
{
    return opacityFill == other.opacityFill && opacityStroke == other.opacityStroke &&
           strokeAdjust == other.strokeAdjust && blendMode == other.blendMode;
}

StringC PDFGStateC::getAsString(const PDFFileC& file) const
{
    // Each option ends in a blank, so the parts can be joined in any combination.
    StringC options;
    if (strokeAdjust)
        options.append(u"strokeadjust=true ");
    const PDFProfileC* profile = file.profile;
    if (profile != nullptr && versionWithoutTransparency(*profile))
        return options;
    // PDF/A-1 forbids transparency, so the opacities are left out and the blend mode is fixed,
    // whatever the state asks for.
    if (profile != nullptr && isPdfA1(*profile))
        return options.append(u"blendmode=Normal ");
    options.append(u"blendmode=").append(blendModeName(blendMode)).append(u' ');
    if (isOpacity(opacityFill))
        options.append(u"opacityfill=").append(StringC(opacityFill)).append(u' ');
    if (isOpacity(opacityStroke))
        options.append(u"opacitystroke=").append(StringC(opacityStroke)).append(u' ');
    return options;
}

void PDFGStateC::create(PDFFileC& file)
{
    // The options are fixed at this point, so the file's profile has to be set before the first
    // state is made.
    handle = file.getAdapter().create_gstate(getAsString(file).view());
}

void PDFGStateC::set(PDFFileC& file) const
{
    if (handle >= 0)
        file.getAdapter().set_gstate(handle);
}

int PDFGStateListC::findOrCreate(PDFFileC& file, float opacity, bool page)
{
    const int in_effect = page ? page_index : template_index;
    // Opaque drawing needs a state only to undo another. With an empty list and a fresh page, 1.0
    // gives -1 and 0.5 makes state 0; once that is set, 1.0 makes state 1.
    if (in_effect == -1 && std::fabs(opacity - 1.0f) <= kOpacityTolerance)
        return -1;
    for (int i = 0; i < count(); ++i)
        if (std::fabs((*this)[i].opacityFill - opacity) <= kOpacityTolerance)
            return i;
    // Added before the kit makes it: a state the kit refuses stays without handle and is never set.
    PDFGStateC& state = AddNew();
    state.opacityFill = opacity;
    state.opacityStroke = opacity;
    state.create(file);
    return count() - 1;
}

void PDFGStateListC::set(PDFFileC& file, int index, bool page)
{
    int& in_effect = page ? page_index : template_index;
    if (index < 0 || index >= count() || index == in_effect)
        return;
    (*this)[index].set(file);
    in_effect = index;
}

// --- link actions ------------------------------------------------------------------------------

int PDFLinkActionsC::findOrCreateID(const StringC& url, PDFlibAdapter& adapter)
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].url == url)
            return (*this)[i].handle;
    const int handle = adapter.create_uri_action(url);
    // New entries go to the front, so a link repeated soon is found early. This shifts the other
    // positions, hence callers get the handle and not an index.
    PDFLinkActionC& action = AddNewAt(0);
    action.url = url;
    action.handle = handle;
    return handle;
}

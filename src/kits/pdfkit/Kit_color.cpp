// Colours, graphic states, shadings and ICC profiles. Colour is part of the graphics state the
// kit follows (save/restore bring it back), because two operations build on the current fill
// colour: a shading starts from it, and an uncoloured pattern is painted in it.
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

namespace pdfkit {

namespace {

// Lab colours are given against the D50 white point that ICC colour management uses, with a
// and b in the range the callers clamp to.
constexpr std::string_view kLabSpace = "[/Lab<</WhitePoint[0.9642 1 0.8249]/Range[-128 127 -128 127]>>]";

// PDF names are case-sensitive, so create_gstate matches the option without regard to case but
// writes the spelling found here.
constexpr std::u16string_view kBlendModes[] = {
    u"Normal",     u"Multiply",   u"Screen",    u"Overlay",    u"Darken",    u"Lighten",
    u"ColorDodge", u"ColorBurn",  u"HardLight", u"SoftLight",  u"Difference", u"Exclusion",
    u"Hue",        u"Saturation", u"Color",     u"Luminosity",
};

// Callers test for "not Stroke" and "not Fill" rather than for equality, which lets Both pass
// through the two branches in turn.
enum class Target { Fill, Stroke, Both };

// Matches without regard to case; "fillstroke" and "both" mean the same. An unknown word throws,
// so setcolor fails before it has written anything.
Target targetOf(std::u16string_view fstype)
{
    using namespace std::string_view_literals;
    static constexpr std::pair<std::u16string_view, Target> kRows[] = {{u"fill"sv, Target::Fill},
                                                                       {u"stroke"sv, Target::Stroke},
                                                                       {u"fillstroke"sv, Target::Both},
                                                                       {u"both"sv, Target::Both}};
    for (const auto& [name, target] : kRows) {
        if (equalsIgnoreCase(name, fstype)) {
            return target;
        }
    }
    throw KitError(kErrBadParameter, "Unknown colour type '" + toUtf8(fstype) + "' (fill, stroke or fillstroke)");
}

// A space is identified in one of two ways: device spaces have a family name and object 0, while
// Lab and ICC spaces have an empty family and the number of their object. colorSpaceReference and
// writeColor choose their output by whether the family is empty, so a new space must follow the
// same rule.
const ColorSpace kGray{"DeviceGray", 0, 1};
const ColorSpace kRgb{"DeviceRGB", 0, 3};
const ColorSpace kCmyk{"DeviceCMYK", 0, 4};

// Looks at the first count values only, since a gray or RGB colour leaves the others unused. The
// condition is written as a negated "inside" test so that NaN, for which each comparison is false,
// is rejected as well.
void checkUnitRange(const std::array<double, 4>& c, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!(c[i] >= 0 && c[i] <= 1)) {
            throw KitError(kErrColor, "Colour value " + formatNumber(c[i]) + " is outside 0 to 1");
        }
    }
}

void checkLab(const std::array<double, 4>& c)
{
    if (!(c[0] >= 0 && c[0] <= 100) || !(c[1] >= -128 && c[1] <= 127) || !(c[2] >= -128 && c[2] <= 127)) {
        throw KitError(kErrColor, "Lab colour values outside L 0 to 100, a and b -128 to 127");
    }
}

// The caller has to say whether the space is Lab, because a Lab space and an ICC-based RGB space
// look alike here: both have an empty family and three components.
void checkValues(const ColorSpace& space, const std::array<double, 4>& c, bool lab)
{
    if (lab) {
        checkLab(c);
    } else {
        checkUnitRange(c, space.components);
    }
}

// Each number is followed by a blank, so an operator or a name can be added directly: RGB 1, 0.5,
// 0 becomes "1 0.5 0 ". A space with 0 components, as a coloured pattern has, adds nothing.
void appendValues(std::string& out, const Color& color)
{
    for (int i = 0; i < color.space.components; ++i) {
        appendNumber(out, color.values[i], 6);
        out += ' ';
    }
}

std::string valuesText(const Color& color)
{
    std::string text;
    appendValues(text, color);
    return text;
}

// PDF uses capital operators for stroking and small ones for filling. Any family other than gray
// and RGB is treated as CMYK, so spaces with an empty family must not get here; writeColor sorts
// them out first.
const char* deviceOperator(const ColorSpace& space, bool stroke)
{
    if (space.family == "DeviceGray") {
        return stroke ? "G\n" : "g\n";
    }
    if (space.family == "DeviceRGB") {
        return stroke ? "RG\n" : "rg\n";
    }
    return stroke ? "K\n" : "k\n";
}

// Any count other than 1 and 3 gives CMYK; registerIccProfile has already refused profiles that do
// not have 1, 3 or 4 components.
const char* alternateOf(int components)
{
    return components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
}

} // namespace

// --- colour spaces --------------------------------------------------------------------------

std::string Kit::Impl::colorSpaceReference(const ColorSpace& space) const
{
    // Gives "/DeviceRGB" for a named family and an indirect reference for the rest. writeColor
    // also uses this text as the key of pattern_spaces, so it has to stay distinct for distinct
    // spaces.
    return space.family.empty() ? pdfRef(space.object) : "/" + space.family;
}

int Kit::Impl::labSpace()
{
    DocumentState& state = document();
    // The Lab space is written on first use and shared by the whole document. 0 means that it does
    // not exist yet, and shading relies on this number to recognise a Lab fill colour.
    if (state.lab_space == 0) {
        state.lab_space = state.out.allocate();
        state.out.writeObject(state.lab_space, kLabSpace);
    }
    return state.lab_space;
}

// Checks a profile, embeds it and returns its index in icc_profiles, the handle that iccSpace
// resolves. The checks come before the first allocate, so a refused profile leaves no object
// behind in the output.
int Kit::Impl::registerIccProfile(const std::string& data, const char* name)
{
    // Little CMS is used only to inspect the header fields; the bytes embedded further down are
    // the caller's data, unchanged.
    cmsHPROFILE profile = cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
    if (!profile) {
        throw KitError(kErrIccProfile, std::string("ICC profile '") + name + "' cannot be read");
    }
    const cmsColorSpaceSignature signature = cmsGetColorSpace(profile);
    const cmsProfileClassSignature device_class = cmsGetDeviceClass(profile);
    // Both signatures have been copied out, so the profile is closed here, ahead of the throws
    // below, which would otherwise leak it.
    cmsCloseProfile(profile);
    const int components = signature == cmsSigGrayData ? 1
                           : signature == cmsSigRgbData ? 3
                           : signature == cmsSigCmykData ? 4
                                                         : 0;
    // Device link, abstract and named colour profiles do not describe a source colour space that
    // ICCBased could use, even when their signature is gray, RGB or CMYK.
    const bool usable_class = device_class == cmsSigInputClass || device_class == cmsSigDisplayClass ||
                              device_class == cmsSigOutputClass || device_class == cmsSigColorSpaceClass;
    if (components == 0 || !usable_class) {
        throw KitError(kErrIccProfile,
                       std::string("ICC profile '") + name + "' is no gray, RGB or CMYK device profile");
    }
    DocumentState& state = document();
    if (state.standards.pdfa1()) {
        checkPdfa1IccVersion(data, name);
    }
    const int stream = state.out.allocate();
    // N has to agree with the number of channels in the profile, which is why it comes from the
    // signature and not from the caller. The last argument is at least 1, even when compress is 0.
    state.out.writeStream(stream, "/N " + std::to_string(components) + "/Alternate" + alternateOf(components), data,
                          std::max(compress, 1));
    const int space = state.out.allocate();
    state.out.writeObject(space, "[/ICCBased " + pdfRef(stream) + "]");
    // The slot keeps the ICCBased array, not the stream, since the array is what colour operators
    // and shadings refer to. Handles are positions in this vector, so removing or reordering
    // entries would redirect handles already given out.
    state.icc_profiles.push_back(IccSlot{.space_object = space, .components = components});
    return static_cast<int>(state.icc_profiles.size() - 1);
}

int Kit::Impl::builtinSrgb()
{
    DocumentState& state = document();
    // A negative handle means not registered yet. Later calls return the stored handle, so the
    // document embeds the profile once however often sRGB is asked for. The handle is stored only
    // after registerIccProfile succeeds, so a failure leaves the state as it was.
    if (state.srgb_handle >= 0) {
        return state.srgb_handle;
    }
    const std::string& data = builtInSrgbProfile(state.standards.pdfa1());
    if (data.empty()) {
        throw KitError(kErrIccProfile, "The built-in sRGB profile cannot be made");
    }
    state.srgb_handle = registerIccProfile(data, "sRGB");
    return state.srgb_handle;
}

int Kit::Impl::iccSpace(int handle, int components, const char* what)
{
    // kSrgbProfile stands for the built-in profile, which is embedded only when a colour first
    // needs it. It must be exchanged for a real handle before the lookup below.
    if (handle == kSrgbProfile) {
        handle = builtinSrgb();
    }
    DocumentState& state = document();
    if (handle < 0 || static_cast<size_t>(handle) >= state.icc_profiles.size()) {
        // The argument what serves both as description and as option suffix: "rgb" names the
        // option iccprofilergb.
        throw KitError(kErrColor, std::string("No ICC profile set for ") + what + " (option iccprofile" + what + ")");
    }
    const IccSlot& slot = state.icc_profiles[static_cast<size_t>(handle)];
    // The colour will be written with exactly this many operands, so a profile with another number
    // of channels would not fit them.
    if (slot.components != components) {
        throw KitError(kErrColor, std::string("ICC profile ") + std::to_string(handle) + " is no " + what + " profile");
    }
    return slot.space_object;
}

// --- setting colours ------------------------------------------------------------------------

Color Kit::Impl::makeColor(Context& ctx, std::u16string_view space, const std::array<double, 4>& c)
{
    // Exactly one of device and icc is set in each row. A null device sends makeColor to iccSpace
    // with the profile handle that belongs to the component count.
    struct SpaceRow {
        std::u16string_view name;
        int components;
        const ColorSpace* device;
        const char* icc; // ICC family name, for iccbased spaces
    };
    static const SpaceRow kSpaces[] = {
        {u"gray", 1, &kGray, nullptr},         {u"rgb", 3, &kRgb, nullptr},
        {u"cmyk", 4, &kCmyk, nullptr},         {u"iccbasedgray", 1, nullptr, "gray"},
        {u"iccbasedrgb", 3, nullptr, "rgb"},   {u"iccbasedcmyk", 4, nullptr, "cmyk"},
    };
    using namespace std::string_view_literals;
    Color color;
    color.values = c;
    if (equalsIgnoreCase(space, u"lab"sv)) {
        // The empty family makes writeColor select the space through a resource name, as for ICC
        // spaces, instead of using a device operator.
        color.space = ColorSpace{"", labSpace(), 3};
        checkLab(c);
        return color;
    }
    if (equalsIgnoreCase(space, u"pattern"sv)) {
        DocumentState& state = document();
        // The pattern handle arrives as the first colour value, a double. It must be a whole
        // number within range before the cast: with three patterns, 0, 1 and 2 pass, while 2.5, 3
        // and NaN do not.
        const bool known = c[0] >= 0 && c[0] < static_cast<double>(state.patterns.size()) && c[0] == std::floor(c[0]);
        if (!known) {
            throw KitError(kErrBadHandle, "Handle " + formatNumber(c[0]) + " is no pattern");
        }
        const int handle = static_cast<int>(c[0]);
        // All open contexts are searched, not just the innermost, because the pattern being
        // defined may lie further out; using it there would make it paint itself.
        for (const Context& open : contexts) {
            if (open.kind == ContextKind::Pattern && open.handle == handle) {
                throw KitError(kErrScope, "Pattern " + std::to_string(handle) + " is still open");
            }
        }
        color.pattern = handle;
        // The first value was a handle, not a colour component, so it is cleared. With 0
        // components the space also makes appendValues write no numbers for a coloured pattern.
        color.values = {0, 0, 0, 0};
        color.space = ColorSpace{"Pattern", 0, 0};
        if (state.patterns[static_cast<size_t>(handle)].uncolored) {
            // Painted in the current fill colour, which becomes the pattern's base space.
            const Color& base = ctx.gs.fill;
            // After setcolor the fill colour is itself a pattern colour, so painting with another
            // uncoloured pattern first needs a plain fill colour to be set or restored.
            if (base.pattern >= 0) {
                throw KitError(kErrColor, "An uncoloured pattern cannot be painted in a pattern colour");
            }
            color.space = base.space;
            color.values = base.values;
        }
        return color;
    }
    for (const SpaceRow& row : kSpaces) {
        if (!equalsIgnoreCase(row.name, space)) {
            continue;
        }
        // The range is checked against the component count of the row, so surplus arguments may
        // hold anything; they are zeroed at the end.
        checkUnitRange(c, row.components);
        if (row.device) {
            color.space = *row.device;
        } else {
            const int handle = row.components == 1 ? icc_gray : row.components == 3 ? icc_rgb : icc_cmyk;
            color.space = ColorSpace{"", iccSpace(handle, row.components, row.icc), row.components};
        }
        for (int i = row.components; i < 4; ++i) {
            color.values[i] = 0;
        }
        return color;
    }
    throw KitError(kErrColor, "Unknown colour space '" + toUtf8(space) + "'");
}

// Enters the space in the resources of the current content and returns its operand; object 12
// becomes "/CS12". The name comes from the object number, so repeated use meets the same entry and
// different spaces cannot collide.
std::string Kit::Impl::colorSpaceOperand(Context& ctx, const ColorSpace& space)
{
    ctx.resources.color_space["CS" + std::to_string(space.object)] = space.object;
    return "/CS" + std::to_string(space.object);
}

// Adds the operators and the resources they need, but leaves ctx.gs alone; setcolor updates that
// afterwards. The four forms for filling are "1 0 0 rg" for a device space, "/CS12 cs 50 20 -10
// scn" for Lab or ICC, "/Pattern cs /P7 scn" for a coloured pattern and "/CS15 cs 1 0 0 /P7 scn"
// for an uncoloured one.
void Kit::Impl::writeColor(Context& ctx, const Color& color, bool stroke)
{
    const char* cs = stroke ? " CS " : " cs ";
    const char* scn = stroke ? "SCN\n" : "scn\n";
    if (color.pattern < 0) {
        if (!color.space.family.empty()) {
            appendValues(ctx.ops, color);
            ctx.ops += deviceOperator(color.space, stroke);
        } else {
            ctx.ops += colorSpaceOperand(ctx, color.space) + cs + valuesText(color) + scn;
        }
        return;
    }
    DocumentState& state = document();
    const PatternSlot& slot = state.patterns[static_cast<size_t>(color.pattern)];
    ctx.resources.pattern["P" + std::to_string(slot.object)] = slot.object;
    const std::string pattern_name = "/P" + std::to_string(slot.object);
    if (!slot.uncolored) {
        ctx.ops += std::string("/Pattern") + cs + pattern_name + " " + scn;
        return;
    }
    const std::string base = colorSpaceReference(color.space);
    // The lookup inserts 0 for a base not seen before, which marks the space as still to be
    // written. Uncoloured patterns painted over the same base, such as "/DeviceRGB", then share
    // one space object.
    int& space_object = state.pattern_spaces[base];
    if (space_object == 0) {
        space_object = state.out.allocate();
        state.out.writeObject(space_object, "[/Pattern " + base + "]");
    }
    // The temporary space only carries the object number to colorSpaceOperand. The numbers come
    // from color, whose space and values describe the base colour here, and they must precede the
    // pattern name.
    ctx.ops += colorSpaceOperand(ctx, ColorSpace{"", space_object, 0}) + cs + valuesText(color) + pattern_name + " " +
               scn;
}

void Kit::setcolor(std::u16string_view fstype, std::u16string_view colorspace, double c1, double c2, double c3,
                   double c4)
{
    impl_->run(u"setcolor", [&] {
        const Target target = targetOf(fstype);
        Context& ctx = impl_->content();
        if (ctx.uncolored) {
            throw KitError(kErrColor, "Colours must not be set inside an uncoloured pattern");
        }
        // The colour is resolved and checked once, before any operator is written, so a bad value
        // leaves the content and the tracked colours untouched.
        const Color color = impl_->makeColor(ctx, colorspace, {c1, c2, c3, c4});
        if (target != Target::Stroke) {
            impl_->writeColor(ctx, color, /*stroke=*/false);
            // Keeps the tracked colour in step with the operator just written; makeColor and
            // shading read it instead of the content stream.
            ctx.gs.fill = color;
        }
        if (target != Target::Fill) {
            // makeColor took the base of an uncoloured pattern from the fill colour, so the stroke
            // needs a copy with its own base. With a red fill and a blue stroke, "fillstroke"
            // fills the pattern in red and strokes it in blue.
            Color stroke_color = color;
            if (color.pattern >= 0 && impl_->document().patterns[color.pattern].uncolored) {
                // The stroke paints the pattern in the current stroke colour.
                const Color& base = ctx.gs.stroke;
                if (base.pattern >= 0) {
                    throw KitError(kErrColor, "An uncoloured pattern cannot be painted in a pattern colour");
                }
                stroke_color.space = base.space;
                stroke_color.values = base.values;
            }
            impl_->writeColor(ctx, stroke_color, /*stroke=*/true);
            ctx.gs.stroke = stroke_color;
        }
    });
}

int Kit::load_iccprofile(std::u16string_view profilename, std::u16string_view optlist)
{
    return impl_->runOrReturn(u"load_iccprofile", impl_->returnsOnError(optlist, true), [&] {
        const OptionList options = OptionList::parse(optlist);
        impl_->document();
        const std::u16string usage = options.text(u"usage").value_or(u"iccbased");
        // An output intent follows its own path and returns from there. The remaining usage,
        // iccbased, is also the default when the option is absent.
        if (equalsIgnoreCase(usage, u"outputintent")) {
            return impl_->loadOutputIntent(profilename, options);
        }
        if (!equalsIgnoreCase(usage, u"iccbased")) {
            throw KitError(kErrOptionValue, "ICC profile usage '" + toUtf8(usage) + "' is not supported");
        }
        // This name is taken before the ICCProfile resources and files are looked at, so it leads
        // to the shared built-in profile.
        if (equalsIgnoreCase(profilename, u"sRGB")) {
            return impl_->builtinSrgb();
        }
        // The name is first taken as a file name and replaced when an ICCProfile resource has
        // exactly that name, upper and lower case included. Messages still show the name the
        // caller gave.
        std::u16string file(profilename);
        for (const auto& [name, path] : impl_->resources["ICCProfile"]) {
            if (name == profilename) {
                file = path;
            }
        }
        return impl_->registerIccProfile(impl_->readFile(file), toUtf8(profilename).c_str());
    });
}

// --- graphic states -------------------------------------------------------------------------

int Kit::create_gstate(std::u16string_view optlist)
{
    return impl_->run(u"create_gstate", [&] {
        const OptionList options = OptionList::parse(optlist);
        DocumentState& state = impl_->document();
        std::string dict = "<</Type/ExtGState";
        bool transparency = false;
        // In PDF, the small key applies to filling and the capital one to stroking.
        const std::pair<std::u16string_view, const char*> opacities[] = {{u"opacityfill", "/ca "},
                                                                         {u"opacitystroke", "/CA "}};
        for (const auto& [key, pdf_key] : opacities) {
            if (const auto value = options.number(key)) {
                if (*value < 0 || *value > 1) {
                    throw KitError(kErrOptionValue, "Option '" + toUtf8(key) + "' needs a value from 0 to 1");
                }
                if (*value != 1 && state.standards.pdfa1()) {
                    throw KitError(kErrStandard, "PDF/A-1 allows no transparency: option '" + toUtf8(key) + "' must be 1");
                }
                dict += pdf_key + formatNumber(*value, 6);
                // Set even for an opacity of 1, because the key itself is written: opacityfill 1
                // passes the PDF/A-1 test above but is still refused when version_code is 13.
                transparency = true;
            }
        }
        if (const auto mode = options.text(u"blendmode")) {
            const auto* found = std::find_if(std::begin(kBlendModes), std::end(kBlendModes),
                                             [&](std::u16string_view name) { return equalsIgnoreCase(name, *mode); });
            if (found == std::end(kBlendModes)) {
                throw KitError(kErrOptionValue, "Unknown blend mode '" + toUtf8(*mode) + "'");
            }
            if (state.standards.pdfa1() && *found != u"Normal") {
                throw KitError(kErrStandard, "PDF/A-1 allows no transparency: blend mode '" + toUtf8(*found) + "'");
            }
            dict += "/BM/" + toUtf8(*found);
            transparency = true;
        }
        // Checked after the options have been gathered and before the object is allocated, so a
        // refusal writes nothing.
        if (transparency && state.version_code < 14) {
            throw KitError(kErrOptionValue, "Transparency needs PDF 1.4 or later");
        }
        // A key is written only for an option that was given. The gs operator changes just the
        // parameters present in the dictionary, so leaving SA out keeps the setting in force.
        if (const auto adjust = options.boolean(u"strokeadjust")) {
            dict += *adjust ? "/SA true" : "/SA false";
        }
        const int object = state.out.allocate();
        state.out.writeObject(object, dict + ">>");
        // The handle is the position in gstates, not the PDF object number; set_gstate translates
        // one into the other.
        state.gstates.push_back(object);
        return static_cast<int>(state.gstates.size() - 1);
    });
}

void Kit::set_gstate(int gstate)
{
    impl_->run(u"set_gstate", [&] {
        DocumentState& state = impl_->document();
        if (gstate < 0 || static_cast<size_t>(gstate) >= state.gstates.size()) {
            throw KitError(kErrBadHandle, "Handle " + std::to_string(gstate) + " is no graphic state");
        }
        Context& ctx = impl_->content();
        const int object = state.gstates[static_cast<size_t>(gstate)];
        // The resource name uses the object number, so selecting the same state again in this
        // content reuses its entry.
        ctx.resources.ext_gstate["GS" + std::to_string(object)] = object;
        ctx.ops += "/GS" + std::to_string(object) + " gs\n";
    });
}

// --- shadings -------------------------------------------------------------------------------

int Kit::shading(std::u16string_view shtype, double x0, double y0, double x1, double y1, double c1, double c2,
                 double c3, double c4, std::u16string_view optlist)
{
    return impl_->runOrReturn(u"shading", impl_->returnsOnError(optlist, false), [&] {
        const OptionList options = OptionList::parse(optlist);
        DocumentState& state = impl_->document();
        const bool radial = equalsIgnoreCase(shtype, u"radial");
        if (!radial && !equalsIgnoreCase(shtype, u"axial")) {
            throw KitError(kErrBadParameter, "Unknown shading type '" + toUtf8(shtype) + "' (axial or radial)");
        }
        // formatNumber writes "0" for NaN and infinity, so without this test a bad coordinate
        // would silently move the shading to the origin.
        for (const double v : {x0, y0, x1, y1}) {
            if (!std::isfinite(v)) {
                throw KitError(kErrBadParameter, "Shading coordinates must be finite numbers");
            }
        }
        // The shading runs from the current fill colour to the given one, in the same space.
        const Color& start = impl_->content().gs.fill;
        // The function below blends colour components, and a pattern colour has none of its own to
        // blend.
        if (start.pattern >= 0) {
            throw KitError(kErrColor, "A shading cannot start from a pattern colour");
        }
        // Copying the start colour carries over its space, so c1 to c4 are read in whatever space
        // the fill colour was set in: after an RGB fill they are red, green, blue and an unused
        // value.
        Color end = start;
        end.values = {c1, c2, c3, c4};
        // lab_space stays 0 until Lab is first used, and device spaces have object 0 too. Without
        // the first test, a gray or RGB colour would then be checked against the Lab ranges.
        checkValues(end.space, end.values, start.space.object != 0 && start.space.object == state.lab_space);
        // An axial shading lists x0 y0 x1 y1. A radial one puts each radius after its centre: x0
        // y0 r0 x1 y1 r1.
        std::string coords = formatNumber(x0) + " " + formatNumber(y0) + " ";
        if (radial) {
            const auto r0 = options.number(u"r0");
            const auto r1 = options.number(u"r1");
            if (!r0 || !r1) {
                throw KitError(kErrMissingOption, "A radial shading needs the options r0 and r1");
            }
            if (*r0 < 0 || *r1 < 0) {
                throw KitError(kErrOptionValue, "Options r0 and r1 must not be negative");
            }
            coords += formatNumber(*r0) + " " + formatNumber(x1) + " " + formatNumber(y1) + " " + formatNumber(*r1);
        } else {
            coords += formatNumber(x1) + " " + formatNumber(y1);
        }
        const bool extend0 = options.boolean(u"extend0").value_or(false);
        const bool extend1 = options.boolean(u"extend1").value_or(false);
        std::string c0_text = valuesText(start);
        std::string c1_text = valuesText(end);
        // Function type 2 with N 1 is a straight linear blend: at 0.5, C0 of 0 and C1 of 1 give
        // 0.5. The start colour is written into the object now, so later setcolor calls do not
        // alter the shading.
        const std::string dict = "<</ShadingType " + std::string(radial ? "3" : "2") + "/ColorSpace " +
                                 impl_->colorSpaceReference(start.space) + "/Coords[" + coords +
                                 "]/Function<</FunctionType 2/Domain[0 1]/C0[" + c0_text + "]/C1[" + c1_text +
                                 "]/N 1>>/Extend[" + (extend0 ? "true " : "false ") + (extend1 ? "true" : "false") +
                                 "]>>";
        const int object = state.out.allocate();
        state.out.writeObject(object, dict);
        state.shadings.push_back(ShadingSlot{.object = object});
        return static_cast<int>(state.shadings.size() - 1);
    });
}

int Kit::shading_pattern(int shading, std::u16string_view optlist)
{
    return impl_->runOrReturn(u"shading_pattern", impl_->returnsOnError(optlist, false), [&] {
        OptionList::parse(optlist);
        DocumentState& state = impl_->document();
        if (shading < 0 || static_cast<size_t>(shading) >= state.shadings.size()) {
            throw KitError(kErrBadHandle, "Handle " + std::to_string(shading) + " is no shading");
        }
        // Wraps the shading in a pattern of type 2, so that it can be used as a colour: the
        // returned handle is what setcolor takes as c1 with the space "pattern".
        const int object = state.out.allocate();
        state.out.writeObject(object, "<</Type/Pattern/PatternType 2/Shading " +
                                          pdfRef(state.shadings[static_cast<size_t>(shading)].object) + ">>");
        // A shading brings its own colours, so it is stored as coloured and writeColor selects it
        // through plain /Pattern. It shares the vector, and therefore the handle numbers, with the
        // other patterns of the document.
        state.patterns.push_back(PatternSlot{.object = object, .uncolored = false});
        return static_cast<int>(state.patterns.size() - 1);
    });
}

} // namespace pdfkit

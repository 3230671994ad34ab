// Output intents: the ICC profile that describes the printing condition a document is made
// for. Its dictionaries are written when the document ends, one for each standard the
// document claims (GTS_PDFX for PDF/X and for a document that claims none, GTS_PDFA1 for
// PDF/A), sharing one profile. A referenced intent (PDF/X-4p, PDF/X-5pg) names the profile by
// URL and identifies it by name, colour space, version and MD5 checksum; the profile is still
// read here for those facts, and embedded only for the PDF/A intent of a file that claims
// both. The handle answered is an ICC profile handle like any other: an embedded profile's
// ICC-based colour space, or the device space of its family for a referenced one.
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <qpdf/QPDFCryptoProvider.hh>

#include <lcms2.h>

#include <memory>

namespace pdfkit {

namespace {

// ICC header: profile version at byte 8, data colour space signature at byte 16.
constexpr size_t kIccVersionAt = 8;
constexpr size_t kIccSpaceAt = 16;
constexpr size_t kIccHeaderSize = 128;

struct ProfileFacts
{
    int components = 0;
    std::string description;
    bool output_device = false; // a printer profile, not a display's
    int major_version = 0;
};

struct ProfileCloser
{
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};

ProfileFacts readFacts(const std::string& data, const std::string& name)
{
    std::unique_ptr<void, ProfileCloser> profile(
        cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size())));
    if (!profile || data.size() < kIccHeaderSize) {
        throw KitError(kErrIccProfile, "ICC profile '" + name + "' cannot be read");
    }
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile.get());
    const cmsProfileClassSignature device_class = cmsGetDeviceClass(profile.get());
    ProfileFacts facts;
    facts.components = space == cmsSigGrayData   ? 1
                       : space == cmsSigRgbData  ? 3
                       : space == cmsSigCmykData ? 4
                                                 : 0;
    if (facts.components == 0 || (device_class != cmsSigOutputClass && device_class != cmsSigDisplayClass)) {
        throw KitError(kErrIccProfile, "ICC profile '" + name + "' describes no output device or display");
    }
    facts.output_device = device_class == cmsSigOutputClass;
    facts.major_version = static_cast<unsigned char>(data[kIccVersionAt]);
    char text[256] = {};
    cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", text, sizeof text);
    facts.description = text[0] ? text : name;
    return facts;
}

std::string hexString(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<";
    for (const char c : bytes) {
        out += kHex[static_cast<unsigned char>(c) >> 4];
        out += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    return out + ">";
}

std::string md5(const std::string& data)
{
    auto crypto = QPDFCryptoProvider::getImpl();
    crypto->MD5_init();
    crypto->MD5_update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    crypto->MD5_finalize();
    QPDFCryptoImpl::MD5_Digest digest;
    crypto->MD5_digest(digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string trimmedSignature(const std::string& data, size_t at)
{
    std::string signature = data.substr(at, 4);
    while (!signature.empty() && signature.back() == ' ') {
        signature.pop_back();
    }
    return signature;
}

const char* alternateOf(int components)
{
    return components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
}

// PDF 1.4, and so PDF/A-1, reads ICC profiles up to version 2.
constexpr int kFirstIccVersionAfterPdf14 = 4;

// Grid points per CMYK channel of the device CMYK profile's table, and room enough for the
// profile with its table of 9^4 XYZ values.
constexpr int kCmykGridPoints = 9;
constexpr size_t kCmykProfileRoom = 256 * 1024;

// Device CMYK as readers show it without a profile: each ink takes away its share of the
// light, black from all three, and the result is an sRGB colour.
int sampleDeviceCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const double k = 1.0 - in[3] / 65535.0;
    const double rgb[3] = {(1.0 - in[0] / 65535.0) * k, (1.0 - in[1] / 65535.0) * k, (1.0 - in[2] / 65535.0) * k};
    cmsCIEXYZ xyz;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &xyz, 1);
    cmsFloat2XYZEncoded(out, &xyz);
    return 1;
}

// A version 2 profile (its table type is one every PDF version reads) of input class.
std::string deviceCmykProfileBytes()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM to_xyz = cmsCreateTransform(srgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_PERCEPTUAL, 0);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, kIccVersionForPdf14);
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigXYZData);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", "Device CMYK");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUsetASCII(text, "en", "US", "No copyright, use freely");
    cmsWriteTag(profile, cmsSigCopyrightTag, text);
    cmsMLUfree(text);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline* table = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, kCmykGridPoints, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, sampleDeviceCmyk, to_xyz, 0);
    cmsPipelineInsertStage(table, cmsAT_BEGIN, grid);
    cmsWriteTag(profile, cmsSigAToB0Tag, table);
    cmsPipelineFree(table);
    // Asked for its size first, the library answers none for this profile: it is written into
    // room enough and cut to the size its header gives.
    std::string data(kCmykProfileRoom, '\0');
    cmsUInt32Number room = static_cast<cmsUInt32Number>(data.size());
    if (!cmsSaveProfileToMem(profile, data.data(), &room)) {
        data.clear();
    } else {
        const auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(data[i])); };
        const size_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        data.resize(size <= data.size() ? size : 0);
    }
    cmsCloseProfile(profile);
    cmsDeleteTransform(to_xyz);
    cmsCloseProfile(xyz);
    cmsCloseProfile(srgb);
    return data;
}

std::string profileBytes(Kit::Impl& impl, std::u16string_view name, bool version2)
{
    if (equalsIgnoreCase(name, u"sRGB")) {
        return builtInSrgbProfile(version2);
    }
    std::u16string file(name);
    for (const auto& [entry, path] : impl.resources["ICCProfile"]) {
        if (entry == name) {
            file = path;
        }
    }
    return impl.readFile(file);
}

int embedProfile(DocumentState& state, const std::string& data, int components, int compress)
{
    const int stream = state.out.allocate();
    state.out.writeStream(stream, "/N " + std::to_string(components) + "/Alternate" + alternateOf(components), data,
                          std::max(compress, 1));
    return stream;
}

// What the claimed standards demand of the profile and of the way it is given.
void checkIntentForStandards(const Standards& claims, const ProfileFacts& facts, bool embed, const std::string& name)
{
    if (!claims.pdfx.empty()) {
        if (claims.pdfx_referenced == embed) {
            throw KitError(kErrStandard, claims.pdfx + " needs the output profile " +
                                             (embed ? "referenced (embedprofile=false with urls)" : "embedded"));
        }
        if (!facts.output_device) {
            throw KitError(kErrStandard, claims.pdfx + " needs a printer profile as output intent; '" + name +
                                             "' describes a display");
        }
    }
}

std::string intentDictionary(const char* subtype, const OutputIntent& intent, int profile_stream)
{
    return std::string("<</Type/OutputIntent/S") + subtype + "/OutputConditionIdentifier" + intent.identifier +
           "/Info" + intent.identifier +
           (profile_stream ? "/DestOutputProfile " + pdfRef(profile_stream) : "/DestOutputProfileRef" + intent.reference) +
           ">>";
}

} // namespace

void checkPdfa1IccVersion(std::string_view profile, const std::string& name)
{
    if (profile.size() <= kIccVersionAt) {
        return;
    }
    const int major_version = static_cast<unsigned char>(profile[kIccVersionAt]);
    if (major_version >= kFirstIccVersionAfterPdf14) {
        throw KitError(kErrStandard, "PDF/A-1 needs an ICC profile of version 2; '" + name +
                                         "' has version " + std::to_string(major_version));
    }
}

const std::string& builtInSrgbProfile(bool version2)
{
    const auto made = [](bool old_version) {
        cmsHPROFILE profile = cmsCreate_sRGBProfile();
        if (profile && old_version) {
            cmsSetProfileVersion(profile, kIccVersionForPdf14);
        }
        cmsUInt32Number size = 0;
        std::string data;
        if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
            data.resize(size);
            cmsSaveProfileToMem(profile, data.data(), &size);
        }
        if (profile) {
            cmsCloseProfile(profile);
        }
        return data;
    };
    static const std::string profiles[2] = {made(false), made(true)};
    return profiles[version2 ? 1 : 0];
}

int Kit::Impl::deviceCmykProfile()
{
    DocumentState& state = document();
    if (state.device_cmyk_handle < 0) {
        // Made once a process: sampling its table takes a while, and the profile is the same for
        // every document. Made anew, it would also differ between documents by its creation time.
        static const std::string data = deviceCmykProfileBytes();
        if (data.empty()) {
            throw KitError(kErrIccProfile, "The device CMYK profile cannot be made");
        }
        state.device_cmyk_handle = registerIccProfile(data, "device CMYK");
    }
    return state.device_cmyk_handle;
}

std::string Kit::Impl::outputIntentsEntry()
{
    DocumentState& state = *doc;
    const Standards& claims = state.standards;
    if (!state.intent && claims.pdfa_part && claims.pdfx.empty()) {
        loadOutputIntent(u"sRGB", OptionList::parse(u""));
    }
    if (!state.intent) {
        if (!claims.pdfx.empty()) {
            throw KitError(kErrStandard, claims.pdfx + " needs an output intent (load_iccprofile with "
                                                       "usage=outputintent)");
        }
        return "";
    }
    const OutputIntent& intent = *state.intent;
    std::string refs;
    const auto write = [&](const char* subtype, int profile_stream) {
        const int object = state.out.allocate();
        state.out.writeObject(object, intentDictionary(subtype, intent, profile_stream));
        refs += pdfRef(object) + " ";
    };
    if (!claims.pdfx.empty() || !claims.pdfa_part) {
        write("/GTS_PDFX", intent.profile_stream);
    }
    if (claims.pdfa_part) {
        // PDF/A wants the profile in the file, even where PDF/X only references it.
        write("/GTS_PDFA1", intent.profile_stream ? intent.profile_stream
                                                  : embedProfile(state, intent.data, intent.components, compress));
    }
    return "/OutputIntents[" + refs + "]";
}

int Kit::Impl::loadOutputIntent(std::u16string_view name, const OptionList& options)
{
    DocumentState& state = document();
    if (state.output_intent >= 0) {
        throw KitError(kErrIccProfile, "The document has an output intent already");
    }
    const std::string label = toUtf8(name);
    const Standards& claims = state.standards;
    const std::string data = profileBytes(*this, name, claims.pdfa1());
    const ProfileFacts facts = readFacts(data, label);
    const bool embed = options.boolean(u"embedprofile").value_or(true);
    checkIntentForStandards(claims, facts, embed, label);
    if (claims.pdfa1()) {
        checkPdfa1IccVersion(data, label);
    }
    OutputIntent intent;
    intent.identifier = pdfTextString(fromUtf8(facts.description));
    intent.components = facts.components;
    IccSlot slot{.components = facts.components};
    if (embed) {
        intent.profile_stream = embedProfile(state, data, facts.components, compress);
        slot.space_object = state.out.allocate();
        state.out.writeObject(slot.space_object, "[/ICCBased " + pdfRef(intent.profile_stream) + "]");
    } else {
        const auto urls = options.words(u"urls");
        if (!urls || urls->empty()) {
            throw KitError(kErrMissingOption, "A referenced output intent needs the option 'urls'");
        }
        std::string url_array;
        for (const auto& url : *urls) {
            url_array += "<</FS/URL/F" + pdfTextString(url) + ">>";
        }
        intent.reference = "<</CheckSum" + hexString(md5(data)) + "/ICCVersion" +
                           hexString(data.substr(kIccVersionAt, 4)) + "/ProfileCS" +
                           pdfTextString(fromUtf8(trimmedSignature(data, kIccSpaceAt))) + "/ProfileName" +
                           intent.identifier + "/URLs[" + url_array + "]>>";
        if (claims.pdfa_part) {
            intent.data = data; // for the PDF/A intent, which must carry the profile
        }
        // Colour in this profile is the device colour of the printing condition.
        slot.space_object = state.out.allocate();
        state.out.writeObject(slot.space_object, alternateOf(facts.components));
    }
    state.intent = std::move(intent);
    state.icc_profiles.push_back(slot);
    state.output_intent = static_cast<int>(state.icc_profiles.size() - 1);
    return state.output_intent;
}

} // namespace pdfkit

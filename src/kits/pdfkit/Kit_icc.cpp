// Output intents: the ICC profile that describes the printing condition a document is made
// for. An embedded intent carries the profile and serves both PDF/X and PDF/A (one intent of
// each kind, sharing the profile). A referenced intent (PDF/X-4p, PDF/X-5pg) names the profile
// by URL and identifies it by name, colour space, version and MD5 checksum; the profile is
// still read here for those facts. The handle answered is an ICC profile handle like any
// other: an embedded profile's ICC-based colour space, or the device space of its family for
// a referenced one (a referenced profile must not be embedded anywhere).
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

std::string profileBytes(Kit::Impl& impl, std::u16string_view name)
{
    if (equalsIgnoreCase(name, u"sRGB")) {
        cmsHPROFILE profile = cmsCreate_sRGBProfile();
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
    }
    std::u16string file(name);
    for (const auto& [entry, path] : impl.resources["ICCProfile"]) {
        if (entry == name) {
            file = path;
        }
    }
    return impl.readFile(file);
}

} // namespace

int Kit::Impl::loadOutputIntent(std::u16string_view name, const OptionList& options)
{
    DocumentState& state = document();
    if (state.output_intent >= 0) {
        throw KitError(kErrIccProfile, "The document has an output intent already");
    }
    const std::string label = toUtf8(name);
    const std::string data = profileBytes(*this, name);
    const ProfileFacts facts = readFacts(data, label);
    const bool embed = options.boolean(u"embedprofile").value_or(true);
    const std::string identifier = pdfTextString(fromUtf8(facts.description));
    std::string intents;
    IccSlot slot{.components = facts.components};
    if (embed) {
        const int stream = state.out.allocate();
        state.out.writeStream(
            stream, "/N " + std::to_string(facts.components) + "/Alternate" + alternateOf(facts.components),
            data, std::max(compress, 1));
        slot.space_object = state.out.allocate();
        state.out.writeObject(slot.space_object, "[/ICCBased " + pdfRef(stream) + "]");
        for (const char* subtype : {"/GTS_PDFX", "/GTS_PDFA1"}) {
            const int intent = state.out.allocate();
            state.out.writeObject(intent, std::string("<</Type/OutputIntent/S") + subtype +
                                              "/OutputConditionIdentifier" + identifier + "/Info" +
                                              identifier + "/DestOutputProfile " + pdfRef(stream) + ">>");
            intents += pdfRef(intent) + " ";
        }
    } else {
        const auto urls = options.words(u"urls");
        if (!urls || urls->empty()) {
            throw KitError(kErrMissingOption, "A referenced output intent needs the option 'urls'");
        }
        std::string url_array;
        for (const auto& url : *urls) {
            url_array += "<</FS/URL/F" + pdfTextString(url) + ">>";
        }
        const std::string reference = "<</CheckSum" + hexString(md5(data)) + "/ICCVersion" +
                                      hexString(data.substr(kIccVersionAt, 4)) + "/ProfileCS" +
                                      pdfTextString(fromUtf8(trimmedSignature(data, kIccSpaceAt))) +
                                      "/ProfileName" + identifier + "/URLs[" + url_array + "]>>";
        const int intent = state.out.allocate();
        state.out.writeObject(intent, "<</Type/OutputIntent/S/GTS_PDFX/OutputConditionIdentifier" +
                                          identifier + "/Info" + identifier + "/DestOutputProfileRef" +
                                          reference + ">>");
        intents = pdfRef(intent);
        // Colour in this profile is the device colour of the printing condition.
        slot.space_object = state.out.allocate();
        state.out.writeObject(slot.space_object, alternateOf(facts.components));
    }
    state.catalog_extra += "/OutputIntents[" + intents + "]";
    state.icc_profiles.push_back(slot);
    state.output_intent = static_cast<int>(state.icc_profiles.size() - 1);
    return state.output_intent;
}

} // namespace pdfkit

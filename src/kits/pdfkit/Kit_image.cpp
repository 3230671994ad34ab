// Loading images. A loaded image goes into the output file at once, as an image XObject (with
// its soft mask) inside a small form XObject of the image's natural size, so that it shares
// the handle space, the fitting and the closing of templates. The natural size follows the
// image's resolution (72 dpi when it has none). Colour: the image's own ICC profile when asked
// to honour it, else a profile the caller assigns, else the device space of its samples.
// An ICC profile goes into the file once however many images carry it.
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/FileView.h"
#include "kits/pdfkit/ImageDecoders/ImageDecoders.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <cmath>

namespace pdfkit {

namespace {

// Points per inch: the size of an image without resolution is one point per pixel.
constexpr double kPointsPerInch = 72;
// Soft masks need PDF 1.4.
constexpr int kPdf14 = 14;

struct TypeRow
{
    std::u16string_view name;
    ImageType type;
    ImageData (*read)(std::string_view, const ImageRequest&);
};
constexpr TypeRow kTypes[] = {
    {u"tiff", ImageType::Tiff, readTiff}, {u"jpeg", ImageType::Jpeg, readJpeg},
    {u"png", ImageType::Png, readPng},    {u"gif", ImageType::Gif, readGif},
    {u"bmp", ImageType::Bmp, readBmp},    {u"jpeg2000", ImageType::Jpeg2000, readJpeg2000},
};

const TypeRow& rowOf(ImageType type)
{
    for (const TypeRow& row : kTypes) {
        if (row.type == type) {
            return row;
        }
    }
    return kTypes[0];
}

const TypeRow& chooseType(std::u16string_view name, std::string_view bytes)
{
    if (equalsIgnoreCase(name, u"auto")) {
        const auto detected = detectImageType(bytes);
        if (!detected) {
            throw KitError(kErrImage, "Image type cannot be recognised from the file's first bytes");
        }
        return rowOf(*detected);
    }
    for (const TypeRow& row : kTypes) {
        if (equalsIgnoreCase(row.name, name)) {
            return row;
        }
    }
    throw KitError(kErrBadParameter, "Unknown image type '" + toUtf8(name) + "'");
}

int pageOption(const OptionList& options)
{
    const double page = options.number(u"page").value_or(1);
    if (page < 1 || page != std::floor(page) || page > 1e6) {
        throw KitError(kErrOptionValue, "Option 'page' needs a whole number of 1 or more");
    }
    return static_cast<int>(page);
}

// Components the image's colour space has before any palette look-up, for fitting a profile.
int profileComponents(const ImageData& image)
{
    return image.space == ImageSpace::Indexed ? 3 : image.components();
}

std::string hexOf(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        out += kHex[static_cast<unsigned char>(c) >> 4];
        out += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

const char* deviceSpace(int components)
{
    return components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
}

// A profile handle for the bytes of an image's own profile: the one registered before for the
// same bytes, or a new one. -1 when the profile is unusable or (components above 0) does not
// fit the image: the image then shows in device colours, as if it carried none.
int ownProfileHandle(Kit::Impl& impl, const std::string& icc, int components)
{
    DocumentState& state = impl.document();
    auto found = state.icc_by_content.find(icc);
    int handle = -1;
    if (found != state.icc_by_content.end()) {
        handle = found->second;
    } else {
        try {
            handle = impl.registerIccProfile(icc, "embedded");
        } catch (const KitError& error) {
            // A profile the claimed standards forbid is refused like any other one: shown in
            // device colours instead, the image would silently change its colours.
            if (error.get_errnum() == kErrStandard) {
                throw;
            }
            handle = -1; // damaged colour metadata must not cost the image
        }
        state.icc_by_content.emplace(icc, handle);
    }
    if (handle >= 0 && components > 0 &&
        state.icc_profiles.at(static_cast<size_t>(handle)).components != components) {
        return -1;
    }
    return handle;
}

// The ICC profile handle the image is shown in, or -1 for its device space.
int chooseProfile(Kit::Impl& impl, const ImageData& image, const OptionList& options)
{
    const int components = profileComponents(image);
    if (options.boolean(u"honoriccprofile").value_or(false) && !image.icc.empty()) {
        if (image.filter == "/JPXDecode") {
            return -1; // the JPEG 2000 data brings its profile along itself
        }
        const int own = ownProfileHandle(impl, image.icc, components);
        if (own >= 0) {
            return own;
        }
    }
    const auto assigned = options.text(u"iccprofile");
    if (!assigned) {
        return -1;
    }
    int handle = 0;
    if (equalsIgnoreCase(*assigned, u"srgb")) {
        handle = impl.builtinSrgb();
    } else {
        const auto number = parseNumber(*assigned);
        DocumentState& state = impl.document();
        if (!number || *number < 0 || *number != std::floor(*number) ||
            *number >= static_cast<double>(state.icc_profiles.size())) {
            throw KitError(kErrBadHandle, "Option 'iccprofile' names no ICC profile");
        }
        handle = static_cast<int>(*number);
    }
    const int profile_components = impl.document().icc_profiles.at(static_cast<size_t>(handle)).components;
    if (profile_components != components) {
        throw KitError(kErrIccProfile, "ICC profile " + std::to_string(handle) + " has " +
                                           std::to_string(profile_components) + " components, the image " +
                                           std::to_string(components));
    }
    return handle;
}

std::string colourSpaceOf(Kit::Impl& impl, const ImageData& image, int profile)
{
    const std::string base = profile >= 0 ? pdfRef(impl.document().icc_profiles.at(profile).space_object)
                                          : deviceSpace(profileComponents(image));
    if (image.space != ImageSpace::Indexed) {
        return base;
    }
    const size_t entries = image.palette.size() / 3;
    if (entries == 0 || entries > 256) {
        throw KitError(kErrImage, "Image palette has no usable size");
    }
    return "[/Indexed " + base + " " + std::to_string(entries - 1) + "<" + hexOf(image.palette) + ">]";
}

// PDF before 1.5 has no 16-bit samples: such an image keeps the high byte of each sample.
void narrowTo8Bits(ImageData& image)
{
    std::string narrow(image.data.size() / 2, '\0');
    for (size_t i = 0; i < narrow.size(); ++i) {
        narrow[i] = image.data[2 * i]; // samples are big-endian
    }
    image.data = std::move(narrow);
    image.bits = 8;
    image.min_version = 13;
}

// Writes the image XObject (and its soft mask) and answers its object number.
int writeImage(Kit::Impl& impl, const ImageData& image, int profile)
{
    DocumentState& state = impl.document();
    if (state.version_code < image.min_version) {
        throw KitError(kErrImage, "This image needs PDF " + std::to_string(image.min_version / 10) + "." +
                                      std::to_string(image.min_version % 10) + " or later");
    }
    std::string dict = "/Type/XObject/Subtype/Image/Width " + std::to_string(image.width) + "/Height " +
                       std::to_string(image.height);
    const bool own_colour = image.filter == "/JPXDecode" && profile < 0;
    if (!own_colour) {
        if (image.space == ImageSpace::Embedded) {
            throw KitError(kErrImage, "Image colour space cannot be shown");
        }
        dict += "/ColorSpace " + colourSpaceOf(impl, image, profile) + "/BitsPerComponent " +
                std::to_string(image.bits);
    }
    if (image.inverted) {
        dict += "/Decode[";
        for (int i = 0; i < image.components(); ++i) {
            dict += "1 0 ";
        }
        dict += "]";
    }
    if (image.transparent_index) {
        dict += "/Mask[" + std::to_string(*image.transparent_index) + " " +
                std::to_string(*image.transparent_index) + "]";
    }
    // Below PDF 1.4 a soft mask cannot be shown, and PDF/A-1 forbids one: the image is shown
    // without it.
    if (!image.alpha.empty() && state.version_code >= kPdf14 && !state.standards.pdfa1()) {
        const int mask = state.out.allocate();
        state.out.writeStream(mask,
                              "/Type/XObject/Subtype/Image/Width " + std::to_string(image.width) +
                                  "/Height " + std::to_string(image.height) +
                                  "/ColorSpace/DeviceGray/BitsPerComponent 8",
                              image.alpha, impl.compress);
        dict += "/SMask " + pdfRef(mask);
    }
    const int object = state.out.allocate();
    if (image.filter.empty()) {
        state.out.writeStream(object, dict, image.data, impl.compress);
    } else {
        dict += "/Filter" + image.filter;
        if (!image.decode_parms.empty()) {
            dict += "/DecodeParms" + image.decode_parms;
        }
        state.out.writeStream(object, dict, image.data, 0);
    }
    return object;
}

// The form XObject that shows the image at its natural size.
int writeImageForm(Kit::Impl& impl, int image_object, double width, double height)
{
    DocumentState& state = impl.document();
    const std::string name = "/Im" + std::to_string(image_object);
    const std::string content =
        "q " + formatNumber(width) + " 0 0 " + formatNumber(height) + " 0 0 cm " + name + " Do Q";
    std::string spaces;
    for (const auto& [space, object] : impl.defaultColorSpaces()) {
        spaces += "/" + space + " " + pdfRef(object);
    }
    const int form = state.out.allocate();
    state.out.writeStream(form,
                          "/Type/XObject/Subtype/Form/BBox[0 0 " + formatNumber(width) + " " +
                              formatNumber(height) + "]/Resources<<" + (spaces.empty() ? "" : "/ColorSpace<<" + spaces + ">>") +
                              "/XObject<<" + name + " " + pdfRef(image_object) + ">>>>",
                          content, 0);
    return form;
}

} // namespace

// The image file read last, kept between loads: callers load a multi-page TIFF page by page,
// and each load would otherwise map the file afresh (touching every page of it again) and walk
// its chain of directories from the start.
struct ImageFileCache
{
    FileView file;
    std::vector<uint64_t> tiff_directories;
    bool directories_read = false;
};

namespace {

const FileView& cachedFile(Kit::Impl& impl, std::u16string_view filename)
{
    FileView fresh = openFileView(impl.pvf, impl.search_paths, filename);
    if (!impl.image_files || impl.image_files->file.identity != fresh.identity) {
        impl.image_files = std::make_shared<ImageFileCache>();
        impl.image_files->file = std::move(fresh);
    }
    return impl.image_files->file;
}

int loadImage(Kit::Impl& impl, std::u16string_view type_name, std::u16string_view filename,
              const OptionList& options)
{
    DocumentState& state = impl.document();
    const std::string_view bytes = cachedFile(impl, filename).bytes;
    const TypeRow& type = chooseType(type_name, bytes);
    ImageRequest request{.page = pageOption(options),
                         .info_only = options.boolean(u"infomode").value_or(false)};
    if (type.type == ImageType::Tiff) {
        ImageFileCache& cache = *impl.image_files;
        if (!cache.directories_read) {
            cache.tiff_directories = tiffDirectories(bytes);
            cache.directories_read = true;
        }
        request.tiff_directories = &cache.tiff_directories;
    }
    ImageData image = type.read(bytes, request);

    LoadedImage facts{.width = image.width,
                      .height = image.height,
                      .resx = image.resx,
                      .resy = image.resy,
                      .own_icc = image.icc,
                      .own_icc_handle = -1,
                      .info_only = request.info_only};
    const bool resolution = image.resx > 0 && image.resy > 0;
    const double width = resolution ? image.width * kPointsPerInch / image.resx : image.width;
    const double height = resolution ? image.height * kPointsPerInch / image.resy : image.height;
    TemplateSlot slot{.width = width, .height = height, .finished = true};
    if (!request.info_only) {
        if (image.bits == 16 && image.filter.empty() && state.version_code < image.min_version) {
            narrowTo8Bits(image);
        }
        const int profile = chooseProfile(impl, image, options);
        const int image_object = writeImage(impl, image, profile);
        slot.object = writeImageForm(impl, image_object, width, height);
    }
    const int handle = static_cast<int>(state.images.size());
    state.images.push_back(std::move(slot));
    state.loaded_images[handle] = std::move(facts);
    return handle;
}

double infoImage(Kit::Impl& impl, int handle, std::u16string_view keyword)
{
    DocumentState& state = impl.document();
    if (handle < 0 || static_cast<size_t>(handle) >= state.images.size() || state.images[handle].closed) {
        throw KitError(kErrBadHandle, "Handle " + std::to_string(handle) + " is no image or template");
    }
    const TemplateSlot& slot = state.images[static_cast<size_t>(handle)];
    const auto found = state.loaded_images.find(handle);
    // A template answers its size in points as its "pixels", and has no resolution or profile.
    LoadedImage facts;
    if (found != state.loaded_images.end()) {
        facts = found->second;
    } else {
        facts.width = static_cast<int>(std::lround(slot.width));
        facts.height = static_cast<int>(std::lround(slot.height));
    }
    if (equalsIgnoreCase(keyword, u"iccprofile")) {
        if (found == state.loaded_images.end() || facts.own_icc.empty()) {
            return -1;
        }
        LoadedImage& stored = found->second;
        if (stored.own_icc_handle < 0) {
            stored.own_icc_handle = ownProfileHandle(impl, stored.own_icc, 0);
        }
        return stored.own_icc_handle;
    }
    const std::pair<std::u16string_view, double> values[] = {
        {u"imagewidth", facts.width}, {u"imageheight", facts.height}, {u"resx", facts.resx},
        {u"resy", facts.resy},        {u"width", slot.width},         {u"height", slot.height},
    };
    for (const auto& [key, value] : values) {
        if (equalsIgnoreCase(key, keyword)) {
            return value;
        }
    }
    throw KitError(kErrUnknownKey, "Unknown keyword '" + toUtf8(keyword) + "'");
}

} // namespace

int Kit::load_image(std::u16string_view imagetype, std::u16string_view filename, std::u16string_view optlist)
{
    return impl_->runOrReturn(u"load_image", impl_->returnsOnError(optlist, false), [&] {
        return loadImage(*impl_, imagetype, filename, OptionList::parse(optlist));
    });
}

double Kit::info_image(int image, std::u16string_view keyword, std::u16string_view optlist)
{
    return impl_->run(u"info_image", [&] {
        OptionList::parse(optlist);
        return infoImage(*impl_, image, keyword);
    });
}

} // namespace pdfkit

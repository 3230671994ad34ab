/*
 * Reduces a font file to a set of glyphs with HarfBuzz and derives a name tag for the result. The
 * file's bytes pass through a blob and a face into the subsetter, and the new file is copied out
 * as a string. HarfBuzz objects are held by owning pointers, so they are also released when an
 * error is thrown. The two functions share no state, but a caller should give both the same glyph
 * set so that the tag matches the subset.
 */
#include "kits/pdfkit/fonts/FontSubsetter.h"

#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/fonts/FontFace.h"

#include <hb-subset.h>
#include <hb.h>

#include <cstdint>
#include <memory>

namespace pdfkit::fonts {

namespace {

// Tables a PDF reader never uses: layout and kerning are the kit's business, not the reader's.
constexpr const char* kDroppedTables[] = {"GSUB", "GPOS", "GDEF", "kern", "BASE", "JSTF", "MATH", "DSIG"};

template <class T, void (*Destroy)(T*)>
struct HbDeleter {
    void operator()(T* p) const { Destroy(p); }
};
using Blob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using Input = std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

} // namespace

std::string subsetFont(const std::string& font_file, int face_index, const std::set<unsigned>& glyphs)
{
    // The blob only borrows the bytes of font_file, which therefore has to stay unchanged until
    // the subset is made.
    Blob blob(hb_blob_create(font_file.data(), static_cast<unsigned>(font_file.size()), HB_MEMORY_MODE_READONLY,
                             nullptr, nullptr));
    Face face(hb_face_create(blob.get(), static_cast<unsigned>(face_index)));
    Input input(hb_subset_input_create_or_fail());
    if (!input) {
        throw KitError(kErrFontFormat, "Font subsetting could not be prepared");
    }
    hb_set_t* glyph_set = hb_subset_input_glyph_set(input.get());
    hb_set_add(glyph_set, 0);
    for (const unsigned glyph : glyphs) {
        hb_set_add(glyph_set, glyph);
    }
    hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : kDroppedTables) {
        hb_set_add(drop, hb_tag_from_string(tag, -1));
    }
    // Without this flag HarfBuzz would renumber the glyphs, and the codes already written in the
    // page text would point to the wrong ones.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    Face subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset) {
        throw KitError(kErrFontFormat, "Font cannot be subset");
    }
    Blob result(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(result.get(), &length);
    if (!data || length == 0) {
        throw KitError(kErrFontFormat, "Font cannot be subset");
    }
    // Copied because data belongs to the blob, which is released on return.
    return std::string(data, length);
}

std::string subsetTag(const std::string& font_name, const std::set<unsigned>& glyphs)
{
    // FNV-1a over the name and the glyph ids: stable across runs, so equal input gives equal output.
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&](unsigned value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    for (const char c : font_name) {
        mix(static_cast<unsigned char>(c));
    }
    // A set iterates in ascending order, so the order in which glyphs were added does not matter.
    for (const unsigned glyph : glyphs) {
        mix(glyph);
    }
    std::string tag(6, 'A');
    for (char& c : tag) {
        // Takes base-26 digits, lowest first: a hash of 27 would give "BBAAAA".
        c = static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

} // namespace pdfkit::fonts

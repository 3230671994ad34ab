// The output file object: its initial members, the limit of open imports from the PDF settings,
// and the slots the subsystems above fill.
#include "config/PDFSettingsC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(PDFFile, NewFileIsClosedWithItsInitialValues)
{
    // isOpen follows the adapter: none exists yet, so getAdapter throws instead of handing out a
    // reference to nothing. The slot test below assigns one, and both answers change.
    PDFFileC file;
    EXPECT_FALSE(file.isOpen());
    EXPECT_THROW(file.getAdapter(), std::logic_error);
    EXPECT_TRUE(file.on_page);
    // The addresses are compared because currentState must return the state itself, not a copy;
    // on_page alone picks which one.
    EXPECT_EQ(&file.currentState(), &file.page_state);
    file.on_page = false;
    EXPECT_EQ(&file.currentState(), &file.template_state);
    EXPECT_EQ(file.profile, nullptr);
    EXPECT_EQ(file.document_bookmark, 0);
    EXPECT_EQ(file.page_count, 0);
    EXPECT_EQ(file.current_design, -1);
    EXPECT_EQ(file.current_font, -1);
    EXPECT_FALSE(file.symbol_font);
    EXPECT_FALSE(file.in_memory);
    EXPECT_FALSE(file.base64_result);
    EXPECT_TRUE(file.static_parts_as_templates);
    EXPECT_FALSE(file.optimize_or_linearize);
    EXPECT_EQ(file.page_state.line_width, -1.0f);
    EXPECT_TRUE(file.page_state.colors.fill.undefined);
    EXPECT_EQ(file.graphic_states.page_index, -1);
    EXPECT_EQ(file.graphic_states.template_index, -1);
    EXPECT_EQ(file.templates.bucketCount(), 16);
    EXPECT_EQ(file.shading_patterns.bucketCount(), 31);
    EXPECT_FALSE(file.font_index.is_used());
}

TEST(PDFFile, ImportLimitComesFromThePdfSettings)
{
    // The limit is read while the file is constructed. The global therefore goes back before the
    // checks, and the file still holds 5.
    const int saved = GlPDFSettings.noOfOpenFiles;
    GlPDFSettings.noOfOpenFiles = 5;
    PDFFileC file;
    GlPDFSettings.noOfOpenFiles = saved;
    EXPECT_EQ(file.imported_documents.limit, 5);
    EXPECT_EQ(file.input_documents.limit, PDIDocLinkListC::kDefaultOpenLimit);
}

TEST(PDFFile, BarcodeFontsStartWithoutHandle)
{
    // The six numbers fill dimensions in order, so index 5 holds 6. init drops both the handle and
    // the dimensions.
    PDFBarcodeFontC font(PDFBarcodeFontC::Undefined, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(font.handle, -1);
    EXPECT_FLOAT_EQ(font.dimensions[5], 6);
    font.handle = 3;
    font.init();
    EXPECT_EQ(font.handle, -1);
    EXPECT_FLOAT_EQ(font.dimensions[0], 0);
}

// A cache object as a subsystem above would put into a slot; it notes its own deletion.
struct CountedCache
{
    explicit CountedCache(int* deleted = nullptr) : deleted(deleted) {}
    ~CountedCache()
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    int* deleted;
    int entries = 0;
};

TEST(PDFFile, SlotsOwnTheirObjectsAndKeepTheirType)
{
    int deleted = 0;
    {
        PDFFileC file;
        EXPECT_EQ(file.images.get<CountedCache>(), nullptr);
        // The first use makes the object and later ones return that same object, so this reference
        // stays good until the slot is reset or the file goes.
        CountedCache& cache = file.images.use<CountedCache>();
        cache.deleted = &deleted;
        cache.entries = 3;
        EXPECT_EQ(file.images.use<CountedCache>().entries, 3) << "found again, not made anew";
        EXPECT_EQ(file.images.get<CountedCache>(), &cache);
        // A slot that holds one type refuses another with an exception and keeps its object.
        EXPECT_THROW(file.images.use<int>(), std::logic_error);
        // Two objects now count into deleted: reset brings it to 1, and the images slot brings it
        // to 2 when the file leaves the scope.
        file.fonts.use<CountedCache>().deleted = &deleted;
        file.fonts.reset();
        EXPECT_EQ(deleted, 1);
        EXPECT_FALSE(file.fonts.is_used());
        file.adapter = std::make_unique<PDFlibAdapter>();
        EXPECT_TRUE(file.isOpen());
        EXPECT_EQ(&file.getAdapter(), file.adapter.get());
    }
    EXPECT_EQ(deleted, 2) << "the file deletes what its slots hold";
}

} // namespace

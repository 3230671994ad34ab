/*
 * Presents page sub-forms to the output file through adapters that report a page's size, take its
 * rotation and pass drawing on to the free function applyPage. Pages arrive in two ways: looked up
 * by name in a design of the global registry, which loads the file if needed, or newly built for
 * an imported file. The design index a lookup hands out later leads to that design's document
 * variables. Adapters of registry pages are kept in one shared instance, those of imported pages
 * belong to the caller.
 */
#include "xfa/render/DesignPages.h"

#include "outdoc/BVField.h"
#include "xfa/render/PageComposer.h"
#include "xfa/template/XDesign_FormFile.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_PageSubformLink.h"

#include <map>

namespace
{

// A page of a design (the registry's) or of an imported file (owned).
class XDesignPageC : public PDFPageSubformI
{
  public:
    explicit XDesignPageC(XDesign_PageSubform* page) : page_(page) {}
    // Members are initialised in declaration order, so page_ takes the raw pointer before the move
    // empties `owned`. Swapping the two fields would leave page_ null.
    explicit XDesignPageC(std::unique_ptr<XDesign_PageSubform> owned) : page_(owned.get()), owned_(std::move(owned))
    {
    }

    float width() const override { return page_->place.w; }
    float height() const override { return page_->place.h; }
    // Writes into the sub-form itself, so on a registry page the rotation stays until it is set
    // again.
    void setRotation(int degrees) override { page_->rotation = degrees; }
    // The leading :: in the body is needed: this method's own name hides the free function.
    void applyPage(PDFFileC& file, BVDocPage& page, const StringC& design, bool back_page, const StringC& frontPage,
                   float x, float y, bool nested, int duplex) override
    {
        ::applyPage(*page_, file, page, design, back_page, frontPage, XDesign_Point(x, y), nested, duplex);
    }

  private:
    XDesign_PageSubform* page_;
    std::unique_ptr<XDesign_PageSubform> owned_;
};

class XDesignPagesC : public PDFDesignPagesI
{
  public:
    // The result stays owned by pages_; callers must not delete it. On failure it is null and
    // design_index keeps its old value; `error` is extended only when not tolerant.
    PDFPageSubformI* findPage(const StringC& design_file, const StringC& page_name, bool tolerant, StringC& error,
                              int& design_index) override
    {
        StringC design(design_file);
        StringC reason;
        const int index = GlXDesign_FormFileList.FindAndLoadFile(design, reason);
        if (index < 0) {
            if (!tolerant)
                error += reason;
            return nullptr;
        }
        // Only the lookup key is upper-cased; the message below keeps the caller's spelling.
        StringC key(page_name);
        key.to_upper();
        XDesign_PageSubformLink* link = GlXDesign_FormFileList[index].pageLinks.Find(key);
        if (link == nullptr || link->get() == nullptr) {
            if (!tolerant) {
                error += u"page '";
                error += page_name;
                error += u"' isn't part of design file '";
                error += GlXDesign_FormFileList[index].path;
                error += u"'";
            }
            return nullptr;
        }
        design_index = index;
        XDesign_PageSubform* page = link->get();
        // The first request inserts an empty entry, filled below; later requests for the same page
        // get the same adapter.
        std::unique_ptr<XDesignPageC>& wrapped = pages_[page];
        if (!wrapped)
            wrapped = std::make_unique<XDesignPageC>(page);
        return wrapped.get();
    }

    void appendDocumentVariables(int design_index, BVFieldList& fields) override
    {
        // With two designs loaded, 0 and 1 pass, while -1 and 2 leave `fields` unchanged.
        if (design_index < 0 || design_index >= GlXDesign_FormFileList.count())
            return;
        const ListT<XDesign_DocumentVariable>& variables = GlXDesign_FormFileList[design_index].documentVariables;
        for (int i = 0; i < variables.count(); ++i)
            fields.Add(BVField(variables[i].name, variables[i].value));
    }

    std::unique_ptr<PDFPageSubformI> buildImportedPage(int basis_type, const StringC& basis_name,
                                                       const StringC& page_name, const StringC& name, float width,
                                                       float height) override
    {
        auto page = std::make_unique<XDesign_PageSubform>();
        page->basisType = basis_type;
        page->basisFile = basis_name;
        page->name = page_name;
        page->refName = name;
        page->isSubform = false;
        page->place.w = width;
        page->place.h = height;
        return std::make_unique<XDesignPageC>(std::move(page));
    }

    // The registry loads a file once per run; a file named again is answered from the loaded design.
    bool findAndLoadFile(const StringC& file_name, PDFImportDimensionsNamesC& pages, StringC& error) override
    {
        StringC name(file_name);
        const int index = GlXDesign_FormFileList.FindAndLoadFile(name, error);
        if (index < 0)
            return false;
        const XDesign_FormFile& design = GlXDesign_FormFileList[index];
        for (int i = 0; i < design.subformLinks.count(); ++i) {
            const XDesign_PageSubform* subform = design.subformLinks[i].get();
            if (subform == nullptr)
                continue;
            // Entries are appended, and empty links add none: three links with the second one null
            // give two entries.
            PDFImportDimensionNameC& page = pages.AddNew();
            page.width = subform->place.w;
            page.height = subform->place.h;
            page.page_name = subform->name;
            page.file_name = design.path;
        }
        return true;
    }

  private:
    std::map<XDesign_PageSubform*, std::unique_ptr<XDesignPageC>> pages_;
};

} // namespace

PDFDesignPagesI& XDesignPages()
{
    // Built on the first call and kept until program end, and with it the adapters handed out.
    static XDesignPagesC pages;
    return pages;
}

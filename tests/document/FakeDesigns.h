#pragma once
// A design registry for the document-model tests: template pages by design and name, with their
// occurrences, and a measure that records where and with which fields a subform was measured and
// answers a height chosen by the test.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "document/DocumentDesigns.h"
#include "outdoc/BVField.h"
#include "text/FieldContentAssociationListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_PageSubform.h"

class FakeDesigns : public DocumentDesignsI
{
  public:
    FakeDesigns() { SetDocumentDesigns(this); }
    ~FakeDesigns() override { SetDocumentDesigns(nullptr); }
    FakeDesigns(FakeDesigns const&) = delete;
    FakeDesigns& operator=(FakeDesigns const&) = delete;

    // A template page of the design, `width` × `height` points, with content areas of the given
    // names (100 × 200 points each).
    XDesign_PageSubform& addPage(std::string const& design, std::string const& name, float width, float height,
                                 std::initializer_list<char16_t const*> areas = {}, int occurMin = 0,
                                 int occurMax = 0)
    {
        auto page = std::make_unique<XDesign_PageSubform>();
        page->name = StringC::fromUtf8String(name);
        page->place.w = width;
        page->place.h = height;
        for (char16_t const* area : areas) {
            XDesign_ContentArea& added = page->contentAreas.AddNew();
            added.name = StringC(area);
            added.place.w = 100;
            added.place.h = 200;
        }
        XDesign_PageSubform& result = *page;
        occurrences[&result] = {occurMin, occurMax};
        pages[{design, name}] = std::move(page);
        return result;
    }

    XDesign_PageSubform* getPage(StringC const& design, StringC const& pageName) override
    {
        auto found = pages.find({design.toStdUtf8String(), pageName.toStdUtf8String()});
        return found == pages.end() ? nullptr : found->second.get();
    }
    void getOccurrences(XDesign_PageSubform const& page, int& occurMin, int& occurMax) override
    {
        auto found = occurrences.find(&page);
        occurMin = found->second.first;
        occurMax = found->second.second;
    }
    XDesign_Point getDimension(XDesign_PageSubform&, BVFieldList& documentFields, BVFieldList& rowFields,
                               XDesign_Point const& point, ListT<TP_ResourceResultC>& results) override
    {
        ++measured;
        measuredAt = point;
        measuredRowFields = rowFields;
        measuredDocumentFields = documentFields.count();
        results.AddNew().placeName = u"measured";
        return {50, measuredHeight};
    }
    // Answers `wrappedLines`; a test that needs the laid-out paragraphs fills `content` through
    // `onWrap`.
    int getWrapedContent(XDesign_PageSubform& subform, BVFieldList&, BVFieldList& rowFields, XDesign_Point const& room,
                         ListT<TP_ResourceResultC>&, FieldContentAssociationListC& content) override
    {
        ++wrapped;
        measuredAt = room;
        measuredRowFields = rowFields;
        if (onWrap)
            onWrap(subform, rowFields, content);
        return wrappedLines;
    }

    std::map<std::pair<std::string, std::string>, std::unique_ptr<XDesign_PageSubform>> pages;
    std::map<XDesign_PageSubform const*, std::pair<int, int>> occurrences;
    float measuredHeight = 42;
    int measured = 0;
    int wrapped = 0;
    int wrappedLines = 0;
    std::function<void(XDesign_PageSubform&, BVFieldList&, FieldContentAssociationListC&)> onWrap;
    XDesign_Point measuredAt;
    BVFieldList measuredRowFields;
    int measuredDocumentFields = 0;
};

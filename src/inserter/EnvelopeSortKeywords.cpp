#include "inserter/EnvelopeSortKeywords.h"

#include <iterator>

namespace {

// In the order of comparison; a row without branch is marked by its inserter's mark builder.
constexpr EnvelopeSortKeyword kKeywords[] = {
    {.keyword = u"KERN686VANSOF"},
    {.keyword = u"KERN686VANSOB"},
    {.keyword = u"FENDRELTOMVAR1"},
    {.keyword = u"FINISHINGCLOSE", .branch = EnvelopeSortBranch::FinishingClose},
    {.keyword = u"NEOPOSTDS80BELTRA"},
    {.keyword = u"FRANCOTYPDALVEMO"},
    {.keyword = u"KERNMM2500BELTRA"},
    {.keyword = u"DORNE_LUNVAR1"},
    {.keyword = u"Q19_BOEWE1"},
    {.keyword = u"VELDRAWQS", .branch = EnvelopeSortBranch::Veldrawqs},
    {.keyword = u"ORVANTTIVORMERIDO", .branch = EnvelopeSortBranch::OrvantTivorMerido},
    {.keyword = u"RICOHMERIDO", .branch = EnvelopeSortBranch::RicohMerido},
    {.keyword = u"TESKADI380"},
    {.keyword = u"KERN656NURAK"},
    {.keyword = u"FRANKOTYPSORVIK"},
    {.keyword = u"FRANKOTYPSORVIK1"},
    {.keyword = u"BOEWEFENNAR"},
    {.keyword = u"KVEKT7ORVANTCH"},
    {.keyword = u"KERN686PIMSA"},
    {.keyword = u"KERN686LUDRAPIMSA"},
    {.keyword = u"STIELOWWEXAL"},
    {.keyword = u"STIELOWYAVO"},
    {.keyword = u"KERNMM2500TOVIL"},
    {.keyword = u"KERNMM2500OMAKU"},
    {.keyword = u"FRANKOTYPGIRNO"},
    {.keyword = u"FRANKOTYPMOLTA"},
    {.keyword = u"ORVANTTIVOR1"},
    {.keyword = u"ORVANTTIVOR2"},
    {.keyword = u"ORVANTTIVOR3"},
    {.keyword = u"ORVANTTIVOR4", .omrOnBackPage = true, .needsEqualFrontAndBackPages = true},
    {.keyword = u"ORVANTTIVOR5"},
    {.keyword = u"ORVANTTIVOR7", .omrSheets = OMRSheetSelection::LastSheet, .omrOnBackPage = true},
    {.keyword = u"GADRIMSORVIK"},
    {.keyword = u"GADRIMSORVIK4"},
    {.keyword = u"KERN686HALMIR"},
    {.keyword = u"BOEWEZORIN"},
    {.keyword = u"BOEWEZORIN1"},
    {.keyword = u"PITNEYBOWEORVANTCH"},
    {.keyword = u"KVETALMOR"},
    {.keyword = u"PITNEYBOWESNAPU"},
    {.keyword = u"NIRAV1"},
    {.keyword = u"NIRAV2"},
    {.keyword = u"NIRAV1_2"},
    {.keyword = u"QUENTO"},
    {.keyword = u"FRANKOTYPWEXAL"},
    {.keyword = u"FRANKOTYPWEXAL4"},
    {.keyword = u"KERN686OSKEN"},
    {.keyword = u"PLOXA"},
    {.keyword = u"BOEWEQATRO"},
    {.keyword = u"RUDAN1"},
    {.keyword = u"BELLHOWELLDUNIL"},
    {.keyword = u"KERNMM2000"},
    {.keyword = u"KERN2500ORVANT"},
    {.keyword = u"KERN2000OMR"},
    {.keyword = u"NONE", .branch = EnvelopeSortBranch::None},
};

} // namespace

const EnvelopeSortKeyword* findEnvelopeSortKeyword(const StringC& name)
{
    for (const EnvelopeSortKeyword& row : kKeywords)
        if (name.view() == row.keyword)
            return &row;
    return nullptr;
}

int envelopeSortKeywordCount()
{
    return static_cast<int>(std::size(kKeywords));
}

const EnvelopeSortKeyword& envelopeSortKeyword(int index)
{
    return kKeywords[index];
}

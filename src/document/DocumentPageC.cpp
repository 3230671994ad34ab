/*
 * Turns the expressions of one page object into plain values and finds the template page that goes
 * with them. The page name comes first, because without it nothing else is evaluated. The form
 * file and page name then lead to the template page, whose occurrence limits are copied into the
 * definition. The design registry must be available whenever a template page is looked up or its
 * limits are read.
 */
#include "document/DocumentPageC.h"

#include <array>

#include "config/TCI_PageC.h"
#include "core/EventLogC.h"
#include "document/DocumentDesigns.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

struct RotationWord
{
    char16_t const* word;
    int32_t code;
};

constexpr std::array<RotationWord, 6> kRotationWords{{
    {u"NONE", 0},
    {u"PORTRAIT", 1},
    {u"LANDSCAPE", 2},
    {u"LEFT", 3},
    {u"RIGHT", 4},
    {u"HEADSTAND", 5},
}};

// Duplex values a page may carry; anything else counts as not given.
constexpr int32_t kLeastDuplex = -1;
constexpr int32_t kGreatestDuplex = 2;

// Appends ";" and the trimmed value of every entry that is not empty.
void appendDesigns(ListT<FieldOrValue> const& entries, JFStatementListReferenceList& scopes, StringC& target)
{
    for (int i = 0; i < entries.count(); ++i) {
        StringC value = entries[i].Get(scopes);
        value.trim();
        if (value.is_used())
            target.append(u';').append(value);
    }
}

XDesign_PageSubform* templatePage(StringC const& design, StringC const& pageName)
{
    return RequireDocumentDesigns(u"looking up template pages").getPage(design, pageName);
}

} // namespace

void DocumentPageC::set(TCI_PageC const& page, StringC const& design, JFStatementListReferenceList& scopes,
                        bool keepDesignPage)
{
    // `PageName` is assigned before the test, so an empty PAGE clears an earlier name while the
    // other fields keep their values.
    PageName = page.page.Get(scopes);
    if (PageName.is_null())
        return;

    Duplex = page.duplex.GetInt(scopes);
    // -1, 0, 1 and 2 pass; a 3, for instance, becomes 0.
    if (Duplex < kLeastDuplex || Duplex > kGreatestDuplex)
        Duplex = 0;
    PaperType = page.paperType.Get(scopes);
    Intray = page.inTray.Get(scopes);
    Outtray = page.outTray.Get(scopes);
    Finishing = page.finishing.Get(scopes);
    BackPage = page.backPage.Get(scopes);
    PageDescriptor = page.pageDescriptor.Get(scopes);
    Gutter = page.gutter.Get(scopes).convert2pt(StringC::MeasureInch);

    StringC rotation = page.rotateTo.Get(scopes);
    // The word is matched in upper case, so "left" gives 3. An empty or unknown word leaves
    // `RotateTo` as it was.
    if (rotation.is_used()) {
        rotation.to_upper();
        bool known = false;
        for (RotationWord const& row : kRotationWords) {
            if (rotation == row.word) {
                RotateTo = row.code;
                known = true;
                break;
            }
        }
        if (!known)
            SysLog.Warn2(StringC(u"unknown RotateTo value '%1%'"), StringC(u"unbekannter RotateTo-Wert '%1%'"),
                         rotation, StringC(), StringC(), StringC());
    }

    if (design.is_null() && keepDesignPage) {
        // the caller keeps the template page it has
    } else if (PageName.contains(u'#')) {
        SysLog.Warn2NotRepeat(
            StringC(u"page names separated by '#' on page '%1%' are deprecated. Please use key words GutterFirst "
                    u"and GutterNext"),
            StringC(u"Seitennamen mit '#' auf Seite '%1%' sind veraltet. Bitte verwenden Sie die Schluesselwoerter "
                    u"GutterFirst und GutterNext"),
            PageName, StringC(), StringC(), StringC());
        // The page list picks the front or the back part later; the front part names the template.
        ListT<StringC> parts;
        // "A#B" looks up the template page "A", while `PageName` keeps the whole text.
        PageName.tokenizer(u'#', parts, true);
        if (parts.count() > 0)
            DesignPage = templatePage(design, parts[0]);
    } else {
        DesignPage = templatePage(design, PageName);
    }
    // Also reached with a page kept from before, whose limits are then read again. Without a
    // template page the limits stay unchanged.
    if (DesignPage != nullptr) {
        int occurMin = 0;
        int occurMax = 0;
        RequireDocumentDesigns(u"looking up template pages").getOccurrences(*DesignPage, occurMin, occurMax);
        OccurMin = occurMin;
        OccurMax = occurMax;
    }

    Name = page.name;
    appendDesigns(page.designs, scopes, Designs);
    appendDesigns(page.archiveDesigns, scopes, ArchiveDesigns);
    if (BackPage.is_used())
        appendDesigns(page.backPageDesigns, scopes, BackPageDesign);
    // Taken from the page object, so it can be true even when the material below evaluates to
    // nothing.
    MaterialGiven = page.materialGiven;

    StringC const material = page.material.Get(scopes);
    if (material.is_null())
        return;
    // A colon marks a full material text, handed to `set()`; without one the text is passed on as
    // the name of a sheet material.
    if (material.contains(u':'))
        Material.set(material);
    else
        Material.call(material, SHEET);
}

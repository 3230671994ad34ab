// Layout-element pages copied into alias selections, and the archive index of a part.
#include "document/DocumentAlias.h"

#include <memory>

#include "document/CopyText.h"
#include "document/Document.h"
#include "document/OutSelection.h"

namespace {

OutSelection& aliasSelectionOf(DocumentPart& part, OutSelectionListType& selections)
{
    for (int s = 0; s < selections.count(); ++s)
        if (selections[s].AliasName == part.AliasName)
            return selections[s];
    return *selections.AddAsPointer(NewOutSelectionForPart(part));
}

} // namespace

void Document::StartGeneratingAlias(DocumentVal&, OutSelectionListType& aliasSelections)
{
    for (int p = 0; p < parts.count(); ++p) {
        DocumentPart& part = parts[p];
        if (part.AliasName.is_null() || part.Item == nullptr)
            continue;
        OutSelection& selection = aliasSelectionOf(part, aliasSelections);
        for (int n = 0; n < part.Copies; ++n) {
            for (int i = 0; i < part.Pages.count(); ++i) {
                DocPage& page = *selection.AddAtAsPointer(std::make_unique<DocPage>(part.Pages[i]), selection.count());
                if (i == 0)
                    page.StartWithNewPage = 1;
                int copyIndex = n;
                StringC copyText = page.CopyText;
                page.PageSubForm.fields.AddFieldAsGLOBAL(StringC(u"COPYTEXT"), BuildCopyText(copyText, copyIndex));
            }
        }
    }
    for (int s = 0; s < aliasSelections.count(); ++s) {
        OutSelection& selection = aliasSelections[s];
        for (int i = 0; i < selection.count(); ++i) {
            DocPage& page = selection[i];
            page.Duplex = -1;
            page.DuplexFillPage.flush();
            page.BackPage.flush();
        }
        selection.RecountPageSheetNo();
        selection.DuplexCalculation();
    }
}

InfoVarList& Document::getArchiveIndex(DocumentPart& part)
{
    archiveIndex.Flush();
    if (part.ArchiveIndex.Size() > 0) {
        for (int i = 0; i < part.ArchiveIndex.Size(); ++i)
            archiveIndex.AddNew() = InfoVar(part.ArchiveIndex[i].name, part.ArchiveIndex[i].value);
        archiveText = part.ArchiveText;
    } else {
        archiveText.flush();
    }
    return archiveIndex;
}

OutSelectionListType* StartGeneratingAliasStep(Document& document, DocumentVal& docDef)
{
    auto selections = std::make_unique<OutSelectionListType>();
    document.StartGeneratingAlias(docDef, *selections);
    return selections.release();
}

void DestroyAliasSelectionsStep(OutSelectionListType* selections)
{
    delete selections;
}

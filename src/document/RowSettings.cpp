/*
 * Evaluates a SUBFORM definition in a row's scopes and stores the results in the row, split into
 * three fills so that each caller can choose the order of evaluation.
 */
#include "document/RowSettings.h"

#include "config/FLDSUBFORM.h"
#include "document/SubFormC.h"
#include "statements/JFStatementListReferenceList.h"

void fillRowDesigns(SubFormC& row, FLDSUBFORM& def, JFStatementListReferenceList& scopes)
{
    // Blank names are skipped after trimming, so "A", " " and "B" append ";A;B".
    for (int i = 0; i < def.designs.count(); ++i) {
        StringC design = def.designs[i].Get(scopes);
        if (design.trim().is_used())
            row.designs.append(u';').append(design);
    }
    row.tableControl = def.tableControl.GetInt(scopes);
    row.tableCommand = def.table.Get(scopes);
}

void fillRowSettings(SubFormC& row, FLDSUBFORM& def, JFStatementListReferenceList& scopes)
{
    row.subformDef = &def;
    row.pageBreak = def.pageBreak.GetInt(scopes);
    row.protect = def.protect.GetInt(scopes);
    row.topGap = def.topGap.GetInt(scopes);
    row.label = def.label.Get(scopes);
    // Only the address is stored, as with subformDef, so the definition must outlive the row.
    row.pageTopPosition = &def.pageTopPosition;
    row.pageBottomPosition = &def.pageBottomPosition;
    row.wrapTable = def.wrapTable.Get(scopes);
}

void fillRowReserve(SubFormC& row, FLDSUBFORM& def, JFStatementListReferenceList& scopes)
{
    StringC const reserve = def.reserve.Get(scopes);
    if (reserve.is_used())
        row.reserve = reserve.convert2pt(StringC::MeasureCentimetre);
}

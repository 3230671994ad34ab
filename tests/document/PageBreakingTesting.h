#pragma once
// The frame of the page-breaking tests: a design "form.xdp" whose page P1 has one content area of
// 100 x 200 points, rows converted from a TCI file, and the composed pages described as text.
#include <string>
#include <vector>

#include "PartTesting.h"
#include "config/CommonSettings.h"
#include "config/DesignFake.h"
#include "document/DocPage.h"
#include "document/PageBreaking.h"

class PageBreakingFixture : public PartFixture
{
  protected:
    PageBreakingFixture() { p1 = &designs.addPage("form.xdp", "P1", 595, 842, {u"BODY"}); }

    // Entries ITEM with N = 1 .. count (and AMOUNT when amounts are given).
    void addItems(int count, std::vector<char16_t const*> const& amounts = {})
    {
        for (int i = 0; i < count; ++i) {
            StringC const n(i + 1, 10);
            JFStatementList& entry = document.positions.AddNew(StringC(u"ITEM"));
            entry.AddVarAsFIELD(StringC(u"N"), n);
            if (i < static_cast<int>(amounts.size()))
                entry.AddVarAsFIELD(StringC(u"AMOUNT"), StringC(amounts[static_cast<size_t>(i)]));
        }
    }

    PageSheetNoC breakPages(bool countOnly = false)
    {
        return part.CalcPageBreaks(workItem(), form, countOnly, usage);
    }

    // Per content area of page k (0-based): "AREA: row row ..." with the space left.
    std::vector<std::string> page(int k)
    {
        std::vector<std::string> out;
        DocPage& p = part.Pages[k];
        for (int a = 0; a < p.ContentAreas.count(); ++a) {
            DocContentArea& area = p.ContentAreas[a];
            std::string text = narrow(area.Name) + ":";
            for (int r = 0; r < area.Rows.Size(); ++r)
                text += " " + describe(area.Rows[r]);
            text += " left " + std::to_string(static_cast<int>(area.Height));
            out.push_back(text);
        }
        return out;
    }
    // The rows of every page, "|" between pages and "," between areas: each row's name with its
    // CURRENTPAGE, else its N.
    std::string layout()
    {
        std::string text;
        for (int k = 0; k < part.Pages.count(); ++k) {
            if (k > 0)
                text += " | ";
            DocPage& p = part.Pages[k];
            for (int a = 0; a < p.ContentAreas.count(); ++a) {
                if (a > 0)
                    text += ",";
                for (int r = 0; r < p.ContentAreas[a].Rows.Size(); ++r) {
                    SubFormC const& row = p.ContentAreas[a].Rows[r];
                    std::string mark = field(row, u"CURRENTPAGE");
                    if (mark == "<none>")
                        mark = field(row, u"N");
                    text += (r > 0 ? " " : "") + narrow(row.name) + (mark == "<none>" ? "" : mark);
                }
            }
        }
        return text;
    }
    static std::string global(DocPage& p, char16_t const* name)
    {
        FieldListC const& fields = p.PageSubForm.fields;
        for (int i = 0; i < fields.count(); ++i)
            if (fields[i].Name == StringC(name))
                return narrow(fields[i].Value);
        return "<none>";
    }
    static std::string field(SubFormC const& row, char16_t const* name)
    {
        std::string found = "<none>";
        for (int i = 0; i < row.fields.count(); ++i)
            if (row.fields[i].Name == StringC(name))
                found = narrow(row.fields[i].Value);
        return found;
    }

    DesignFake subforms;
    PagesSpaceUsageC usage;
    XDesign_PageSubform* p1 = nullptr;
};

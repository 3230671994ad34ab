#pragma once
// The frame of the document-part tests: a document, a part bound to it, the fake design registry,
// template pages and page building, and the scopes of a work item applied to the document. Rows are
// described as "NAME(FIELD=value,...)", a group as "NAME{child|child}" with its protection and
// table name when set, a page break as "/pb" after the fields.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "DocumentTesting.h"
#include "FakeDesignRegistry.h"
#include "FakeDesigns.h"
#include "FakeLayout.h"
#include "config/JobData.h"
#include "config/WorkItem.h"
#include "document/Document.h"
#include "document/DocumentPart.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementListReferenceList.h"

class PartFixture : public TCIFixture
{
  protected:
    PartFixture()
    {
        JobData.FlushAll();
        catcher.logToFile();
        part.Name = u"W";
        part.Doc = &document;
        part.DataBindEntry = &document;
    }

    // The scopes of a work item bound to the document itself.
    JFStatementListReferenceList& workItemScopes()
    {
        scopes = JFStatementListReferenceList(&document);
        for (char16_t const* prefix : {xGLOBALs, DGLOBALDOTs})
            scopes.AddAsRefernce(StringC(prefix), &document, true);
        for (char16_t const* prefix : {WIDATABINDs, xLOCALs, DWIDATABINDs, DRECORDDOTs})
            scopes.AddAsRefernce(StringC(prefix), &document, false);
        scopes.AddAsRefernce(StringC(DJOBs), &JobData, false);
        return scopes;
    }
    WorkItem& workItem(char16_t const* name = u"W") { return *GlWorkItemList.Find(StringC(name)); }

    // Reads the TCI text, then takes over work item W and converts the document's positions.
    void convert(std::string const& tci)
    {
        readMain(tci);
        WorkItem& item = workItem();
        part.SetStatus(item, form, workItemScopes(), false);
        part.ConvertPositions(item, document.positions, document, form, scopes);
    }

    JFStatementList& addEntry(char16_t const* name,
                              std::initializer_list<std::pair<char16_t const*, char16_t const*>> fields,
                              PositionsType* positions = nullptr)
    {
        JFStatementList& entry =
            (positions != nullptr ? *positions : document.positions).AddNew(StringC(name));
        for (auto const& [field, value] : fields)
            entry.AddVarAsFIELD(StringC(field), StringC(value));
        return entry;
    }

    static std::string describe(SubFormC const& row)
    {
        std::string text = narrow(row.name);
        if (!row.isLeaf()) {
            text += "{";
            for (int i = 0; i < row.subForms.Size(); ++i)
                text += (i > 0 ? "|" : "") + describe(row.subForms[i]);
            text += "}";
            if (row.protect != 0)
                text += " protected";
            if (row.tableName.is_used())
                text += " table " + narrow(row.tableName);
            return text;
        }
        text += "(";
        for (int i = 0; i < row.fields.count(); ++i)
            text += (i > 0 ? "," : "") + narrow(row.fields[i].Name) + "=" + narrow(row.fields[i].Value);
        text += ")";
        if (row.pageBreak != 0)
            text += "/pb" + std::to_string(row.pageBreak);
        return text;
    }
    static std::vector<std::string> describe(SubFormListC const& rows)
    {
        std::vector<std::string> out;
        for (int i = 0; i < rows.Size(); ++i)
            out.push_back(describe(rows[i]));
        return out;
    }
    std::vector<std::string> rows() const { return describe(part.SubForms); }

    FakeDesignRegistry registry;
    FakeDesigns designs;
    FakeLayout layout;
    Document document;
    DocumentPart part;
    StringC form{u"form.xdp"};
    JFStatementListReferenceList scopes;
};

#pragma once
// DocumentPageC: one page definition of a work item resolved for one document. The layout resolves
// every page object of the work item against the document's variable scopes; the composed pages are
// then made from these definitions, which hold only resolved values: texts, numbers, a material and
// the template page.
#include <cstdint>

#include "core/StringC.h"
#include "inserter/MaterialC.h"

class JFStatementListReferenceList;
class TCI_PageC;
class XDesign_PageSubform;

class DocumentPageC
{
  public:
    // Fills the definition from one page object. The design name is the work item's form file, in
    // which the template page is looked up; with `keepDesignPage` set and no design name the template
    // page is left as it is. An empty PAGE leaves every field untouched. Lists are appended to, so a
    // definition set twice holds the entries of both page objects.
    void set(TCI_PageC const& page, StringC const& design, JFStatementListReferenceList& scopes,
             bool keepDesignPage);

    StringC Name;
    StringC PageName;
    StringC Designs; // ";" before every entry
    StringC ArchiveDesigns;
    StringC PaperType;
    StringC Intray;
    StringC Outtray;
    StringC Finishing;
    StringC BackPage;
    StringC BackPageDesign; // only when BackPage is set
    StringC PageDescriptor;
    MaterialC Material;
    bool MaterialGiven = false;
    int32_t Duplex = -1; // -1 off, 0 not given, 1 long edge, 2 short edge
    int32_t OccurMin = 0;
    int32_t OccurMax = 0;
    float Gutter = 0;     // points
    int32_t RotateTo = 0; // 0 none, 1 portrait, 2 landscape, 3 left, 4 right, 5 headstand
    XDesign_PageSubform* DesignPage = nullptr; // in the program-wide design registry; not owned
};

#pragma once
// One output page of a finished document, with its caret-tag record "^PAG" .. "^PAGE".
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/ListT.h"
#include "core/StringC.h"
#include "inserter/MaterialC.h"
#include "outdoc/BVField.h"
#include "outdoc/BVSubForm.h"
#include "outdoc/InfoVarList.h"
#include "statements/JFStatementList.h"
#include "transpromo/TP_LAContentC.h"
#include "transpromo/TP_ResourceResultC.h"

class BytestringC;

class BVDocPage
{
  public:
    BVDocPage();

    // The page record: the fields that differ from a new page, the TransPromo lines, the field list,
    // the content areas, the content pages, the archive information and the material. Names the
    // archive information "ArchivInfo".
    StringC ToSerialized();
    void appendSerialized(StringC& out);
    // Reads the lines after "^PAG" up to and including "^PAGE".
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    // A PageName "front#rear" becomes the name of the side the page is (FrontPage); the TransPromo
    // results that name the front page in the fifth field of their descriptor name the rear page
    // there instead. A name without '#' changes nothing.
    void CorrectPageNameForFrontAndRearPages();

    StringC MDFFileName;
    StringC PageName{u"1"};
    StringC Design;
    StringC PaperType;
    StringC Intray;
    StringC Outtray;
    StringC Finishing;
    StringC BackPage;
    StringC BackPageDesign;
    StringC PageDescriptor;
    StringC RabbetType;
    StringC ContinuationTextPage;
    StringC ContinuationTextBackPage;
    StringC CopyText;
    StringC DuplexFillPage;
    StringC BackroundPDFPage;
    StringC WorkItemName;
    int32_t IsFirstPage = 0;
    int32_t StartWithNewPage = 0;
    int32_t Duplex = -1;
    int32_t NoOfCopy = 0;
    int32_t SheetNo = 0;
    int32_t FrontPage = 1;
    bool JoinBefore = false;
    float Gutter = 0;
    StringC Label;
    int32_t RotateTo = 0;
    float DimW = 0;
    float DimH = 0;
    // Indexes into the document's shared field lists whose fields the page output adds.
    std::vector<int32_t> GDDP;
    bool DoArchive = false;

    ListT<TP_ResourceResultC> TPResults;
    ListT<TP_LAContentC> TPContents;
    BVFieldList Fields;
    BVContentAreaList ContentAreas;
    ListT<BVDocPage> ContentPages;
    InfoVarList ArchivInfo;
    MaterialC Material;

    // Not in the record: the page variables and the page's sequence number.
    JFStatementList PageVars;
    int32_t SequenceNo = 0;
};

/*
 * Sets up work items with their integer defaults, passes the two PDF import settings through to
 * their fields and derives an archive index entry's name from a listed path. Both constructors go
 * through init(), and the named one sets the name afterwards.
 */
#include "config/WorkItem.h"

#include "statements/JFStatementLocation.h"

namespace {

// Room for 5 work items (16 buckets) to start with, 5 more at each growth.
constexpr int kInitialWorkItems = 5;
constexpr int kWorkItemGrowthStep = 5;

constexpr int kOneCopy = 1;
constexpr int kOnce = 1;

} // namespace

HashListT<StringC, WorkItem> GlWorkItemList(kInitialWorkItems, kWorkItemGrowthStep);

WorkItem::WorkItem()
{
    init();
}

WorkItem::WorkItem(StringC const& work_item_name) : WorkItem()
{
    name = work_item_name;
}

WorkItem::~WorkItem() = default;

void WorkItem::init()
{
    copies.Set(kOneCopy);
    archive.Set(0);
    duplexFirst.Set(0);
    duplexNext.Set(0);
    occurrence.Set(kOnce);
    doNotCountPages.Set(0);
    pages.Flush();
    materialFirstGiven = false;
    materialNextGiven = false;
    pagesFromOldPageLogic = false;
}

void WorkItem::SetPDFImportDocuments(StringC const& value, StringC const& position)
{
    pdfImportDocuments.Set(value, position);
}

StringC WorkItem::GetPDFImportDocuments(JFStatementListReferenceList& scopes)
{
    return pdfImportDocuments.Get(scopes);
}

void WorkItem::SetPDFImportType(StringC const& value, StringC const& position)
{
    pdfImportType.Set(value, position);
}

int WorkItem::GetPDFImportType(JFStatementListReferenceList& scopes)
{
    return pdfImportType.GetInt(scopes);
}

StringC ArchiveIndexEntryName(StringC listed)
{
    listed.trim();
    // Taken off before the path is parsed: the prefix is a marker and no part of the path, and
    // left in place it could end up in the name of a path with one step.
    if (listed.startsWith(kArchiveNetFieldsPrefix))
        listed.remove(0, StringC(kArchiveNetFieldsPrefix).length());
    StringC entry = JFStatementLocationList(listed).GetLastName();
    entry.to_upper();
    return entry;
}

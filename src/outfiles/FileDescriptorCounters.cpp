// The figures a header, trailer or indicant document prints about its output file and the file's
// series.
#include <string>
#include <utility>

#include "inserter/MaterialC.h"
#include "outdoc/BVField.h"
#include "outdoc/PaperTypeList.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileSeriesCounter.h"

namespace {

// Fields are made in place: a field handed to the list is copied into a new one, which costs its
// two texts twice, and a document takes forty fields and more.
void addField(BVFieldList& fields, StringC&& name, StringC&& value)
{
    // AddNew hands back the new, still unnamed entry of the list, so name and value are written
    // straight into it.
    BVField& field = fields.AddNew();
    // Both texts are moved out, so a caller that still needs its string has to pass a copy, as
    // addMaterials does with the texts of a material.
    field.Name = std::move(name);
    field.Value = std::move(value);
}

// The number is formatted directly into the field's own value, in base 10, so no temporary text is
// made as addField would need.
void addNumber(BVFieldList& fields, const char16_t* name, int value)
{
    BVField& field = fields.AddNew();
    field.Name = name;
    field.Value.set(value, 10);
}

// These ten fields carry no series part in their names and are written whether or not the file
// belongs to a series. The _ONLYDOCS half repeats the first half without the header and trailer
// documents.
void addFileCounters(const FileDescriptor& file, BVFieldList& fields)
{
    addNumber(fields, u"NO_FILLPAGES", file.NoFillPages);
    addNumber(fields, u"NO_PAGES", file.NoPages);
    addNumber(fields, u"NO_SHEETS", file.NoSheets);
    addNumber(fields, u"NO_PAGES_FILL", file.NoPagesFill);
    addNumber(fields, u"NO_SHEETS_FILL", file.NoSheetsFill);
    addNumber(fields, u"NO_FILLPAGES_ONLYDOCS", file.NoFillPagesOnlyDocs);
    addNumber(fields, u"NO_PAGES_ONLYDOCS", file.NoPagesOnlyDocs);
    addNumber(fields, u"NO_SHEETS_ONLYDOCS", file.NoSheetsOnlyDocs);
    addNumber(fields, u"NO_PAGES_FILL_ONLYDOCS", file.NoPagesFillOnlyDocs);
    addNumber(fields, u"NO_SHEETS_FILL_ONLYDOCS", file.NoSheetsFillOnlyDocs);
}

// Where the file starts within the series comes from the file itself, the totals come from the
// series counter. The NO_ totals over both channels are added up here, since only the figures per
// channel are read from the counter.
void addSeriesFigures(const FileDescriptor& file, const FileSeriesCounter& series, BVFieldList& fields)
{
    addNumber(fields, u"FILESERIALNO", file.FileSerialNo);
    // The file keeps how much came before it, the document prints the first number of its own: 120
    // pages before give start page 121, and the first file with 0 before starts at 1.
    addNumber(fields, u"STARTPAGEINSERIES", file.PagesBeforeInSeries + 1);
    addNumber(fields, u"STARTSHEETINSERIES", file.SheetsBeforeInSeries + 1);
    addNumber(fields, u"STARTPAGEINSERIES_FILL", file.PagesFillBeforeInSeries + 1);
    addNumber(fields, u"STARTSHEETINSERIES_FILL", file.SheetsFillBeforeInSeries + 1);
    addNumber(fields, u"STARTDOCINSERIES", file.DocsBeforeInSeries + 1);
    addNumber(fields, u"NO_CHANNEL1FILESINSERIES", series.NoChannel1FilesInSeries);
    addNumber(fields, u"NO_CHANNEL2FILESINSERIES", series.NoChannel2FilesInSeries);
    addNumber(fields, u"NO_FILESINSERIES", series.NoChannel1FilesInSeries + series.NoChannel2FilesInSeries);
    addNumber(fields, u"NO_CHANNEL1PAGESINSERIES", series.NoChannel1PagesInSeries);
    addNumber(fields, u"NO_CHANNEL2PAGESINSERIES", series.NoChannel2PagesInSeries);
    addNumber(fields, u"NO_PAGESINSERIES", series.NoChannel1PagesInSeries + series.NoChannel2PagesInSeries);
    addNumber(fields, u"NO_CHANNEL1PAGESINSERIES_FILL", series.NoChannel1PagesInSeriesFill);
    addNumber(fields, u"NO_CHANNEL2PAGESINSERIES_FILL", series.NoChannel2PagesInSeriesFill);
    addNumber(fields, u"NO_PAGESINSERIES_FILL",
              series.NoChannel1PagesInSeriesFill + series.NoChannel2PagesInSeriesFill);
    addNumber(fields, u"NO_CHANNEL1SHEETSINSERIES", series.NoChannel1SheetsInSeries);
    addNumber(fields, u"NO_CHANNEL2SHEETSINSERIES", series.NoChannel2SheetsInSeries);
    addNumber(fields, u"NO_SHEETSINSERIES",
              series.NoChannel1SheetsInSeries + series.NoChannel2SheetsInSeries);
    addNumber(fields, u"NO_CHANNEL1SHEETSINSERIES_FILL", series.NoChannel1SheetsInSeriesFill);
    addNumber(fields, u"NO_CHANNEL2SHEETSINSERIES_FILL", series.NoChannel2SheetsInSeriesFill);
    addNumber(fields, u"NO_SHEETSINSERIES_FILL",
              series.NoChannel1SheetsInSeriesFill + series.NoChannel2SheetsInSeriesFill);
    // Documents have one figure for the whole series, with no split by channel.
    addNumber(fields, u"NO_DOCSINSERIES", series.NoDocsInSeries);
}

// One page or sheet block of a file outside a series: the file itself is channel 1, its partner
// (when it has one) channel 2.
void addOwnBlock(BVFieldList& fields, const char16_t* what, int channel1, int channel1Fill, int channel2,
                 int channel2Fill)
{
    // The block name goes into the middle of each field name: PAGES gives NO_CHANNEL1PAGESINSERIES
    // and NO_PAGESINSERIES_FILL, the same names addSeriesFigures writes for a series.
    const std::u16string name(what);
    const auto add = [&fields](const std::u16string& field, int value) {
        addField(fields, StringC(field), StringC(value, 10));
    };
    add(u"NO_CHANNEL1" + name + u"INSERIES", channel1);
    add(u"NO_CHANNEL1" + name + u"INSERIES_FILL", channel1Fill);
    add(u"NO_CHANNEL2" + name + u"INSERIES", channel2);
    add(u"NO_CHANNEL2" + name + u"INSERIES_FILL", channel2Fill);
    // The total is the sum of both channels: 10 pages in the file and 4 in its partner give 14.
    // Without a partner the callers pass 0 and the total equals channel 1.
    add(u"NO_" + name + u"INSERIES", channel1 + channel2);
    add(u"NO_" + name + u"INSERIES_FILL", channel1Fill + channel2Fill);
}

// A file outside a series is presented as a series of its own, so work items find its totals under
// the series names. Only Channel2File is looked at for a partner, and it may be null.
void addOwnFigures(const FileDescriptor& file, BVFieldList& fields)
{
    const FileDescriptor* partner = file.Channel2File;
    const int partnerFiles = partner != nullptr ? 1 : 0;
    // Serial number and start positions are fixed at 1 here. The file's FileSerialNo and its
    // BeforeInSeries counters are not read.
    addNumber(fields, u"FILESERIALNO", 1);
    addNumber(fields, u"STARTPAGEINSERIES", 1);
    addNumber(fields, u"STARTSHEETINSERIES", 1);
    addNumber(fields, u"STARTDOCINSERIES", 1);
    addNumber(fields, u"NO_CHANNEL1FILESINSERIES", 1);
    addNumber(fields, u"NO_CHANNEL2FILESINSERIES", partnerFiles);
    addNumber(fields, u"NO_FILESINSERIES", 1 + partnerFiles);
    addOwnBlock(fields, u"PAGES", file.NoPages, file.NoPagesFill, partner ? partner->NoPages : 0,
                partner ? partner->NoPagesFill : 0);
    addOwnBlock(fields, u"SHEETS", file.NoSheets, file.NoSheetsFill, partner ? partner->NoSheets : 0,
                partner ? partner->NoSheetsFill : 0);
    // Only the file's own documents are counted; unlike pages and sheets, the partner adds nothing
    // to this figure.
    addNumber(fields, u"NO_DOCSINSERIES", file.NoDocs);
}

// Materials are numbered by their position, so one without id or tray still takes its number.
void addMaterials(BVFieldList& fields, const MaterialsC* materials, const char16_t* prefix,
                  const char16_t* suffix)
{
    // A set that was never made is a normal state and yields no fields.
    if (materials == nullptr)
        return;
    for (int i = 0; i < materials->count(); ++i) {
        const MaterialC& material = (*materials)[i];
        // Numbers start at 1 and the suffix closes the name: the first envelope with suffix
        // _INSERIES gives ENVELOPE1_ID_INSERIES, with an empty suffix ENVELOPE1_ID.
        const StringC head = StringC(prefix) + StringC(i + 1, 10);
        const auto name = [&head, suffix](const char16_t* item) { return head + item + suffix; };
        // An unused text leaves its field out altogether instead of adding an empty one; the _NO
        // field below is written for every material, even when it is 0.
        if (material.MaterialID.is_used())
            addField(fields, name(u"_ID"), StringC(material.MaterialID));
        if (material.Description.is_used())
            addField(fields, name(u"_DESCRIPTION"), StringC(material.Description));
        if (material.Tray.is_used())
            addField(fields, name(u"_TRAY"), StringC(material.Tray));
        addField(fields, name(u"_NO"), StringC(material.No, 10));
    }
}

// The suffix keeps two calls on the same field list apart: BuildHeaderOrTrailerCounter calls this
// once for the series and once for the file.
void addMaterialSets(BVFieldList& fields, const MaterialsC* envelopes, const MaterialTypsC* letters,
                     const char16_t* suffix)
{
    addMaterials(fields, envelopes, u"ENVELOPE", suffix);
    // The address of a member may only be taken when the letter materials exist; otherwise null is
    // passed on and addMaterials adds nothing.
    addMaterials(fields, letters != nullptr ? &letters->sheets : nullptr, u"MATERIAL", suffix);
    addMaterials(fields, letters != nullptr ? &letters->insertions : nullptr, u"INSERTION", suffix);
}

void addPaperTypes(const PaperTypeList* paperTypes, BVFieldList& fields)
{
    if (paperTypes == nullptr)
        return;
    // Unlike materials, every paper type gets all three fields, with an empty value where its name
    // or tray is empty: the second type gives PAPERTYPE2_NAME, PAPERTYPE2_TRAY and PAPERTYPE2_NO.
    for (int i = 0; i < paperTypes->count(); ++i) {
        const PaperType& type = (*paperTypes)[i];
        const StringC head = StringC(u"PAPERTYPE") + StringC(i + 1, 10);
        addField(fields, head + u"_NAME", StringC(type.Paper));
        addField(fields, head + u"_TRAY", StringC(type.Intray));
        addField(fields, head + u"_NO", StringC(type.Count, 10));
    }
}

} // namespace

void FileDescriptor::BuildHeaderOrTrailerCounter(const ListT<FileSeriesCounter>& counters, int seriesIndex,
                                                 BVFieldList& fields) const
{
    addFileCounters(*this, fields);
    // Both ends are checked before the list is indexed. A negative index, or one past the last
    // counter, makes the file count as standing alone.
    const bool inSeries = seriesIndex >= 0 && seriesIndex < counters.count();
    if (inSeries) {
        const FileSeriesCounter& series = counters[seriesIndex];
        addSeriesFigures(*this, series, fields);
        addMaterialSets(fields, &series.EnvelopeMaterials, &series.LetterMaterials, u"_INSERIES");
    } else {
        addOwnFigures(*this, fields);
        // With no series counter to read, the file's own materials also stand in under the series
        // names.
        addMaterialSets(fields, EnvelopeMaterials.get(), LetterMaterials.get(), u"_INSERIES");
    }
    // The same materials under their plain names describe this file alone, in a series as well as
    // outside one.
    addMaterialSets(fields, EnvelopeMaterials.get(), LetterMaterials.get(), u"");
    addPaperTypes(PaperTypes.get(), fields);
}

#include "postproc/DataFileEnvelopeMarks.h"

#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "postproc/PostageRecordFields.h"

namespace {

// How the change flag of a file is decided, kept in the file's EnvelopeSortState.
constexpr int kByContainer = 1;
constexpr int kByPostcode = 0;
constexpr int kNever = -1;

// The routing region as a number: the postcode without its characters 3 to 6, for a five-digit
// postcode its first two digits.
int routingNumber(const StringC& postcode)
{
    StringC text = postcode;
    text.remove(2, 4);
    return text.to_int();
}

// The flag is set whenever the routing region differs from the last letter's in the file.
bool postcodeRule(const StringC& postcode, FileDescriptor& file)
{
    const int region = routingNumber(postcode);
    if (region == file.EnvelopeSortCounter)
        return false;
    file.EnvelopeSortCounter = region;
    return true;
}

// The first file of the series a later file belongs to; null for a first file or when unknown.
const FileDescriptor* seriesFirstFile(const FileDescriptor& file)
{
    if (file.FileSerialNo <= 1 || file.SeriesIndex < 0 || file.SeriesIndex >= FileDescriptorList.count())
        return nullptr;
    const FileDescriptor& first = FileDescriptorList[file.SeriesIndex];
    return &first == &file ? nullptr : &first;
}

// The routing-region change flag ("lrw"). The inserter starts a new bundle where it is set: by
// container when the letters come from the container production, by postcode for consolidated
// letters, never otherwise. The file's first letter decides which, and a later file of a series
// goes on where the series' first file stands.
bool routingRegionChanges(DPDVInfo& postage, FileDescriptor& file, bool ricoh)
{
    const bool firstInContainer = postage_fields::FirstInContainer(postage);
    if (file.NoPages == 0) {
        if (ricoh)
            file.EnvelopeSortCounter2 = -1;
        if (file.FileSerialNo <= 1) {
            file.EnvelopeSortState = firstInContainer ? kByContainer : kByPostcode;
            if (firstInContainer)
                return true;
            if (postage_fields::ExternalConsolidator(postage) == 0 &&
                postage_fields::SoftwareConsolidator(postage) == 0) {
                file.EnvelopeSortState = kNever;
                return false;
            }
            return postcodeRule(postage.PLZ, file);
        }
        if (const FileDescriptor* first = seriesFirstFile(file)) {
            file.EnvelopeSortCounter = first->EnvelopeSortCounter;
            file.EnvelopeSortState = first->EnvelopeSortState;
        }
    }
    switch (file.EnvelopeSortState) {
    case kByContainer:
        return firstInContainer;
    case kByPostcode:
        return postcodeRule(postage.PLZ, file);
    default:
        return false;
    }
}

// The letter's number across the series, seven digits; the header and trailer documents of a file
// take the lowest and highest numbers.
StringC runningNumber(const BVDocument& document, const FileDescriptor& file)
{
    StringC number;
    if (document.DocRef == StringC(u"Header"))
        number = StringC(u"0");
    else if (document.DocRef == StringC(u"Trailer"))
        number = StringC(u"9999999");
    else
        number = StringC(file.NoDocs + file.DocsBeforeInSeries + 1, 10);
    return number.fillup(u'0', 7, StringC::fillupFront);
}

void addIfUsed(JFStatementList& fields, const char16_t* name, const StringC& value)
{
    if (value.is_used())
        fields.AddVarAsFIELD(StringC(name), value);
}

// The bundle marks of a consolidated letter: at the end of each routing-region group the inserter
// learns whether the group opens a new bundle (VGR1) or joins the running one (VGR2). The running
// bundle size lives in the file's EnvelopeSortCounter2; the first group end of a file only starts it.
void addRoutingGroupFields(DPDVInfo& postage, int bundleSize, FileDescriptor& file, JFStatementList& fields)
{
    const int groupSize = postage_fields::RoutingGroupSize(postage);
    if (postage_fields::RoutingRegion(postage).is_null() || groupSize <= 0)
        return;
    const int number = postage_fields::RoutingGroupNumber(postage);
    fields.AddVarAsFIELD(StringC(u"LR_NO"), StringC(number, 10));
    fields.AddVarAsFIELD(StringC(u"LR_NA"), StringC(groupSize, 10));
    if (number != groupSize)
        return;
    int& running = file.EnvelopeSortCounter2;
    if (running < 0) {
        running = groupSize >= bundleSize ? bundleSize + 1 : groupSize;
    } else if (groupSize >= bundleSize) {
        running = bundleSize + 1;
        fields.AddVarAsFIELD(StringC(u"VGR1"), StringC(u"1"));
    } else if (running == 0 || groupSize + running >= bundleSize) {
        running = groupSize;
        fields.AddVarAsFIELD(StringC(u"VGR1"), StringC(u"1"));
    } else {
        running += groupSize;
        fields.AddVarAsFIELD(StringC(u"VGR2"), StringC(u"1"));
    }
}

} // namespace

void markDataFileEnvelope(BVDocument& document, BVOutSelection& envelope, FileDescriptor& file,
                          EnvelopeSortBranch branch)
{
    const int channel = envelope.Channel;
    if (channel != 0 && channel != 1 && channel != 2)
        return;
    DPDVInfo& postage = document.DPDVInfo;
    const bool ricoh = branch == EnvelopeSortBranch::RicohMerido;
    JFStatementList& fields = envelope.WorkItemData;
    if (channel != 2) {
        const bool changes = routingRegionChanges(postage, file, ricoh);
        fields.AddVarAsFIELD(StringC(u"lrw"), StringC(changes ? u"1" : u"0"));
    }
    fields.AddVarAsFIELD(StringC(u"lfnr"), runningNumber(document, file));
    if (branch == EnvelopeSortBranch::Veldrawqs)
        return;
    addIfUsed(fields, u"PLZ", postage.PLZ);
    addIfUsed(fields, u"LKZ", postage.LKZ);
    if (ricoh)
        addRoutingGroupFields(postage, document.EnvelopeInfo.Feature1, file, fields);
}

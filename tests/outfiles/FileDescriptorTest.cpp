/*
 * Checks a single descriptor and the helpers it is built from: the id set, the defaults, the
 * profile look-up, the send-out log line, the opaque pointer and copying. A look-up takes a
 * profile name from the descriptor, searches the shared GlPDFSettings and stores index, extension
 * and, for print files, container type back in the descriptor. The log test works on the shared
 * SysLog, whose language and report level it switches as it goes. The copy test ties the parts
 * together: owned data is duplicated, the partner pointer is shared and the stream stays behind.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "OutfilesTesting.h"
#include "outfiles/NumberSetC.h"
#include "outfiles/OpaquePtr.h"

namespace {

using FileDescriptorTest = OutfilesTest;

// An empty id is dropped without a trace and a repeated one keeps its first position, so adding
// SP-2, SP-1, SP-2 leaves "SP-2,SP-1".
TEST(NumberSetCTest, KeepsEachNonEmptyIdOnceInTheOrderAdded)
{
    NumberSetC ids;
    EXPECT_EQ(utf8(ids.getAsKommaSeparatedString()), "");
    ids.addID(u"");
    EXPECT_EQ(ids.count(), 0);
    ids.addID(u"SP-2");
    ids.addID(u"SP-1");
    ids.addID(u"SP-2");
    ids.addID(u"sp-1"); // ids compare exactly
    EXPECT_EQ(utf8(ids.getAsKommaSeparatedString()), "SP-2,SP-1,sp-1");
}

TEST_F(FileDescriptorTest, ANewDescriptorHasTheDefaultsItsCreatorsRelyOn)
{
    const FileDescriptor file;
    EXPECT_EQ(file.FileKind, 0);
    EXPECT_EQ(file.Channel, 0);
    EXPECT_EQ(file.FileSerialNo, 1);
    EXPECT_EQ(file.NoChannel1FilesInSeries, 1);
    EXPECT_EQ(file.NoChannel2FilesInSeries, 0);
    // -1 stands for "no series" here and for "no profile looked up yet" in PDFProfileIndex below;
    // 0 would not do, since it is a valid index for both.
    EXPECT_EQ(file.SeriesIndex, -1);
    EXPECT_EQ(file.InserterSequenceStart, 8);
    EXPECT_EQ(file.EnvelopeSortCounter, 0);
    EXPECT_EQ(file.EnvelopeSortCounter2, 0);
    EXPECT_EQ(file.EnvelopeSortRefValue, 0);
    EXPECT_EQ(file.EnvelopeSortState, 8);
    EXPECT_EQ(file.PDFProfileIndex, -1);
    EXPECT_EQ(file.ContainerType, FileDescriptor::kPlainPDF);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's own arguments.
    EXPECT_EQ(file.ChannelMatchMemory, (std::array<int, 8>{}));
    EXPECT_EQ(file.XTFDocCounters, (std::array<int, 2>{}));
    EXPECT_EQ(file.PDFFile, nullptr);
    EXPECT_EQ(file.Channel2File, nullptr);
}

class ProfileLookUpTest : public FileDescriptorTest
{
  protected:
    ProfileLookUpTest()
    {
        // ARCHIVE is left out on purpose of the set, because the archive test needs the fallback
        // to DEFAULT first and adds that profile itself. The output types steer the print look-up:
        // 1 gives a MIME container, 2 an XML container, and 3 leaves the container type as it was.
        GlPDFSettings.profile(u"DEFAULT");
        GlPDFSettings.profile(u"INVOICE").outputType = 1;
        GlPDFSettings.profile(u"LIST").outputType = 2;
        GlPDFSettings.profile(u"SINGLE").outputType = 3;
        GlPDFSettings.profile(u"ARC2");
    }
    // Expected positions are looked up by name, so the tests do not depend on the order in which
    // the constructor adds the profiles.
    static int indexOf(const char16_t* name) { return GlPDFSettings.profiles.FindIndex(StringC(name)); }
};

TEST_F(ProfileLookUpTest, FindsThePrintProfileAndTakesItsContainerType)
{
    const struct
    {
        const char* profile;
        int containerBefore;
        const char16_t* found;
        const char* kept; // the member after the look-up
        int containerAfter;
        const char* why;
    } cases[] = {
        {" invoice ", 0, u"INVOICE", "INVOICE", FileDescriptor::kMIMEContainer,
         "trimmed and upper-cased, in place"},
        {"LIST", 0, u"LIST", "LIST", FileDescriptor::kXMLContainer, "an XML list container"},
        {"LIST", 1, u"LIST", "LIST", FileDescriptor::kXMLContainer,
         "the profile's type replaces an earlier one"},
        {"SINGLE", FileDescriptor::kMIMEContainer, u"SINGLE", "SINGLE", FileDescriptor::kMIMEContainer,
         "a single-document profile keeps a container type set before"},
        {"SINGLE", FileDescriptor::kXMLContainer, u"SINGLE", "SINGLE", FileDescriptor::kXMLContainer,
         "likewise an XML container"},
        {"nowhere", 1, u"DEFAULT", "NOWHERE", FileDescriptor::kPlainPDF,
         "an unknown profile falls back to DEFAULT"},
        {"", 1, u"DEFAULT", "", FileDescriptor::kPlainPDF, "no profile named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new descriptor for each row, since a descriptor that has found its profile once
        // returns the same index from then on.
        FileDescriptor file;
        file.SetPDFProfile(text(c.profile));
        file.ContainerType = c.containerBefore;
        EXPECT_EQ(file.FindPDFProfile(false), indexOf(c.found));
        EXPECT_EQ(file.PDFProfileIndex, indexOf(c.found));
        // The name is kept in its trimmed, upper-cased form even when the look-up falls back.
        // After "nowhere" the member reads NOWHERE while the index is that of DEFAULT, so the name
        // alone does not tell which profile is in force.
        EXPECT_EQ(utf8(file.GetPDFProfile()), c.kept);
        EXPECT_EQ(file.ContainerType, c.containerAfter);
        // The look-up sets .pdf for container profiles too; the container type is carried by its
        // own member.
        EXPECT_EQ(utf8(file.Extension), ".pdf");
    }
}

TEST_F(ProfileLookUpTest, FindsTheArchiveProfileWithoutTouchingTheContainerType)
{
    // An empty name is replaced by ARCHIVE in the member itself, and it stays there even if that
    // profile does not exist and DEFAULT is used.
    const struct
    {
        const char* profile;
        const char16_t* found;
        const char* kept;
        const char* why;
    } cases[] = {
        {"arc2 ", u"ARC2", "ARC2", "a named archive profile"},
        {"", u"DEFAULT", "ARCHIVE", "no name looks for ARCHIVE, and without one takes DEFAULT"},
        {"GONE", u"DEFAULT", "GONE", "an unknown profile falls back to DEFAULT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FileDescriptor file;
        file.FileKind = FileDescriptor::kArchiveFile;
        // Starts with a different extension, so that the .pdf expected below must come from the
        // look-up.
        file.Extension = u".dat";
        file.ContainerType = FileDescriptor::kArchiveMetaFile;
        file.ArcPDFProfile = text(c.profile);
        EXPECT_EQ(file.FindPDFProfile(true), indexOf(c.found));
        EXPECT_EQ(utf8(file.ArcPDFProfile), c.kept);
        EXPECT_EQ(utf8(file.Extension), ".pdf");
        EXPECT_EQ(file.ContainerType, FileDescriptor::kArchiveMetaFile);
    }
    // With the profile now present, a descriptor without a name must find it instead of falling
    // back. The descriptor has to be new, because those of the loop hold the index of DEFAULT or
    // ARC2.
    GlPDFSettings.profile(u"ARCHIVE");
    FileDescriptor file;
    EXPECT_EQ(file.FindPDFProfile(true), indexOf(u"ARCHIVE"));
}

TEST_F(ProfileLookUpTest, TheIndexFoundOnceStandsAfterTheProfileIsReplaced)
{
    FileDescriptor file;
    file.SetPDFProfile(u"INVOICE");
    const int found = file.FindPDFProfile(false);
    // Changes the name only. The stored index wins over it, so the second look-up still returns
    // INVOICE, and the container type stays MIME instead of becoming the XML type of LIST.
    file.SetPDFProfile(u"LIST");
    EXPECT_EQ(utf8(file.GetPDFProfile()), "LIST");
    EXPECT_EQ(file.FindPDFProfile(false), found);
    EXPECT_EQ(file.ContainerType, FileDescriptor::kMIMEContainer);
}

TEST_F(FileDescriptorTest, AProfileLookUpWithoutAnIniFileStillFindsDefault)
{
    FileDescriptor file;
    file.SetPDFProfile(u"ANY");
    const int index = file.FindPDFProfile(false);
    // Stops the test before a negative index is used on the profile list.
    ASSERT_GE(index, 0);
    EXPECT_EQ(utf8(GlPDFSettings.profiles[index].name), "DEFAULT");
}

TEST_F(FileDescriptorTest, TheSendOutLineTellsSheetsAndPagesApartOnlyWhenTheyDiffer)
{
    const struct
    {
        int pages;
        int sheets;
        int documents;
        const char* line;
        const char* german;
    } cases[] = {
        {6, 6, 3, "file '/out/Monthly_Q7.pdf' was generated with 6 pages form 3 documents",
         "Die Datei '/out/Monthly_Q7.pdf' mit insgesamt 6 Seiten wurde aus 3 Dokumenten erstellt"},
        {10, 6, 4, "file '/out/Monthly_Q7.pdf' was generated with 10 pages and 6 sheets form 4 documents",
         "Die Datei '/out/Monthly_Q7.pdf' mit insgesamt 10 Seiten auf 6 Blaettern wurde aus 4 Dokumenten "
         "erstellt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FileDescriptor file;
        file.FileName = u"Monthly_Q7";
        file.NoPages = c.pages;
        file.NoSheets = c.sheets;
        file.NoDocs = c.documents;
        StringC directory(u"/out/");
        SysLog.setLanguageENG();
        file.LogSendOut(directory, u".pdf");
        SysLog.setLanguageGER();
        file.LogSendOut(directory, u".pdf");
        // The log grows over both rows and both languages, so the line is searched for rather than
        // compared with the whole. The added line break pins its end: nothing may follow the
        // document count.
        EXPECT_NE(log().find(std::string(c.line) + "\n"), std::string::npos) << log();
        EXPECT_NE(log().find(std::string(c.german) + "\n"), std::string::npos) << log();
    }
    // Only the message kinds OUT and STA write it.
    const std::size_t before = log().size();
    // The log size serves as the measure: it must stand still under a GEN mask and grow once STA
    // is reported.
    SysLog.setReportLevel(EventLogC::reportMaskOf(u"GEN"));
    FileDescriptor quiet;
    StringC directory(u"/out/");
    quiet.LogSendOut(directory, u".pdf");
    EXPECT_EQ(log().size(), before);
    SysLog.setReportLevel(EventLogC::reportMaskOf(u"STA"));
    quiet.LogSendOut(directory, u".pdf");
    EXPECT_GT(log().size(), before);
}

// Stands for the objects other modules hand a descriptor: counts its copies and destructions.
struct HandedOver
{
    // Keeps only a pointer to the caller's list, which therefore has to outlive every object and
    // copy, as the destructor still writes to it.
    explicit HandedOver(std::vector<std::string>& events) : events(&events) {}
    HandedOver(const HandedOver& other) : events(other.events), copies(other.copies + 1)
    {
        events->push_back("copied");
    }
    ~HandedOver() { events->push_back("destroyed"); }
    std::vector<std::string>* events;
    int copies = 0;
};

struct NotCopyable
{
    // Has to be spelled out: declaring the copy constructor, even as deleted, suppresses the
    // implicit default constructor.
    NotCopyable() = default;
    NotCopyable(const NotCopyable&) = delete;
};

TEST(OpaquePtrTest, CopiesAndDestroysThroughTheFunctionsOfItsMaker)
{
    // Declared outside the inner block, so that both holders are destroyed at its end and their
    // events can be read afterwards.
    std::vector<std::string> events;
    {
        const OpaquePtr<HandedOver> held = makeOpaque(std::make_unique<HandedOver>(events));
        const OpaquePtr<HandedOver> copy = copyOpaque(held);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), held.get());
        EXPECT_EQ(copy->copies, 1);
        EXPECT_EQ(copyOpaque(OpaquePtr<HandedOver>()), nullptr);
    }
    // One copy and two destructions: makeOpaque took the object over without copying it, and each
    // holder destroyed its own. Copying the empty pointer added nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"copied", "destroyed", "destroyed"}));

    const OpaquePtr<NotCopyable> single = makeOpaque(std::make_unique<NotCopyable>());
    // The call compiles for a type without a copy constructor and fails only when it runs, so a
    // holder of such a type is usable as long as nobody copies it.
    EXPECT_THROW(copyOpaque(single), std::logic_error);
}

TEST_F(FileDescriptorTest, ACopyIsDeepAndTakesOverNoStream)
{
    FileDescriptor partner;
    FileDescriptor file;
    file.FileName = u"Monthly_Q7";
    file.ShipmentPlanIDs.addID(u"SP1");
    file.HeaderData.AddVarAsFIELD(u"TITLE", u"Invoices");
    file.ChannelMatchMemory[3] = 16;
    file.Channel2File = &partner;
    file.SeriesIndex = 4;
    // A stream has a single owner through its unique_ptr, so the copy is expected to start with
    // none instead of writing to the same target.
    file.OutStream = std::make_unique<std::ostringstream>();

    const FileDescriptor copy(file);
    // The source is changed after the copy was made; any data still shared between the two would
    // show these changes in the checks below.
    file.FileName = u"changed";
    file.ShipmentPlanIDs.addID(u"SP2");
    file.HeaderData.AddVarAsFIELD(u"MORE", u"x");

    EXPECT_EQ(utf8(copy.FileName), "Monthly_Q7");
    EXPECT_EQ(utf8(copy.ShipmentPlanIDs.getAsKommaSeparatedString()), "SP1");
    ASSERT_EQ(copy.HeaderData.Size(), 1);
    EXPECT_EQ(copy.ChannelMatchMemory[3], 16);
    EXPECT_EQ(copy.Channel2File, &partner); // the partner is shared, not copied
    EXPECT_EQ(copy.SeriesIndex, 4);
    EXPECT_EQ(copy.OutStream, nullptr);
}

} // namespace

// Send-out of the output-file list: PDFs and streams closed, archive and XML output files moved to
// the archive path, every file registered in its order and logged, the tickets completed last.
#include "TicketTesting.h"

#include <fstream>
#include <sstream>

#include "config/PDFProfileC.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "outfiles/PlacedOutputStream.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

namespace {

// Fills the output-file list with small data files or open streams, runs
// FileDescriptorList.SendOut and compares what then stands on disk, in SysLog.statistic and in the
// log. The fixture adds an archive directory and a separate temporary directory to the output path
// of its base, so that a move shows in the directory listings. addWrittenFile lists a file
// together with data on disk, while addFile leaves the content to a stream or to the test.
// TemporaryContainer plays a stream that reaches its final name in a separate step and can be told
// to refuse it.
class SendOutTest : public TicketTest
{
  protected:
    SendOutTest()
    {
        std::filesystem::create_directory(directory_.path("archive"));
        std::filesystem::create_directory(directory_.path("tmp"));
        GlOutputInterface.archivePath = text(archivePath());
        // OutfilesTest points this at the scratch root, where the counter file and the other
        // directories lie too. A directory of its own lets a test check that nothing is left in
        // it.
        GlOutputInterface.temporaryPath = text(directory_.path("tmp/"));
    }

    std::string archivePath(const std::string& name = "") const { return directory_.path("archive/" + name); }

    // A file of this kind with its data file where the writers leave it: print and indicant files
    // in the output path, archive and XML output files without extension in the temporary path.
    FileDescriptor& addWrittenFile(const std::string& name, int kind, const std::string& extension = ".pdf",
                                   int docs = 1, int pages = 2)
    {
        FileDescriptor& file = addFile(name, kind, extension);
        file.NoDocs = docs;
        file.NoPages = pages;
        file.NoSheets = pages;
        if (kind == FileDescriptor::kArchiveFile || kind == FileDescriptor::kXMLOutputFile)
            directory_.write("tmp/" + name, "data of " + name);
        else
            directory_.write("out/" + name + extension, "data of " + name);
        // Tests go on using this reference while they add further files, so they depend on list
        // entries keeping their address.
        return file;
    }

    // Adds the totals to the listing of registered(), so that one comparison also shows whether a
    // file without an entry was left out of the sums.
    static std::string registeredWithCounts()
    {
        std::string names;
        for (int i = 0; i < SysLog.statistic.files.count(); ++i) {
            const EventLogFileEntry& entry = SysLog.statistic.files[i];
            names += utf8(entry.name) + " " + utf8(entry.type) + " " + static_cast<char>(entry.kind) + "\n";
        }
        return names + "documents " + std::to_string(SysLog.statistic.documents) + " pages " +
               std::to_string(SysLog.statistic.pages) + "\n";
    }
};

// The first call finds neither files nor tickets. At the second the file list is still empty, but
// the ticket list holds the ticket of writeDocument and 40 added by hand, hence the 41 files and
// 41 entries.
TEST_F(SendOutTest, AnEmptyListRecordsNothingAndStillCompletesTheTickets)
{
    FileDescriptorList.SendOut();
    EXPECT_EQ(registered(), "");

    OUT_XTF_FilesC& tickets = FileDescriptorList.GetXTFFiles();
    BVDocument document;
    tickets.writeDocument(document, switches(""), false);
    for (int i = 0; i < 40; ++i)
        tickets.AddAsPointer(std::make_unique<OUT_XTF_FileC>(text("T" + std::to_string(i))));
    // A fresh list gives the starting size of the table. The ASSERT needs it to have grown,
    // because otherwise the comparison after SendOut could not tell a table that shrank back from
    // one that never changed.
    const int initialBuckets = OUT_XTF_FilesC().bucketCount();
    ASSERT_GT(tickets.bucketCount(), initialBuckets);
    FileDescriptorList.SendOut();
    EXPECT_EQ(tickets.count(), 0);
    EXPECT_EQ(tickets.bucketCount(), initialBuckets);
    EXPECT_EQ(outEntries().size(), 41u);
    EXPECT_EQ(SysLog.statistic.files.count(), 41);
    EXPECT_EQ(utf8(SysLog.statistic.files[0].name), "job_Q16.xtf");
}

// The first five files are added in the exact reverse of the expected order, so the result cannot
// come from the order of adding. The sums leave out only Sup: 3 + 1 + 2 + 1 + 1 = 8 documents and
// 4 + 1 + 6 + 1 + 1 = 13 pages.
TEST_F(SendOutTest, FilesAreRecordedByKindInTheirOrderAndTicketsLast)
{
    addWrittenFile("XML", FileDescriptor::kXMLOutputFile, ".xml", 0, 0);
    addWrittenFile("Arc", FileDescriptor::kArchiveFile, ".pdf", 3, 4);
    // Name and extension are joined as they stand, so without a point this file is registered as
    // "Decps".
    addWrittenFile("Dec", FileDescriptor::kDecentralPrintFile, "ps", 1, 1);
    FileDescriptor& central = addWrittenFile("Cen", FileDescriptor::kCentralPrintFile, ".pdf", 2, 6);
    addWrittenFile("Ind", FileDescriptor::kIndicantFile, ".pdf", 1, 1);
    FileDescriptor& suppressed = addWrittenFile("Sup", FileDescriptor::kCentralPrintFile, ".pdf", 5, 5);
    suppressed.OutputSuppressed = true;
    suppressed.OutStream = std::make_unique<std::ostringstream>();
    // Suppression depends on the kind: the print file Sup gets no entry, while this archive file
    // is still moved, registered and logged.
    FileDescriptor& suppressedArchive = addWrittenFile("ArcSup", FileDescriptor::kArchiveFile, ".pdf", 1, 1);
    suppressedArchive.OutputSuppressed = true;
    SeriesXTFFile(central, switches(""));
    FileDescriptorList.GetXTFFiles().AddAsPointer(std::make_unique<OUT_XTF_FileC>(u"T"));

    FileDescriptorList.SendOut();
    // A type is "application/" and the extension without its point, or as it stands without one.
    EXPECT_EQ(registeredWithCounts(), "Ind.pdf application/pdf O\n"
                                      "Cen.pdf application/pdf O\n"
                                      "Decps application/ps O\n"
                                      "Arc.pdf application/pdf I\n"
                                      "ArcSup.pdf application/pdf I\n"
                                      "XML.xml application/xml I\n"
                                      "Cen.cs.xtf application/xtf X\n"
                                      "T.xtf application/xtf X\n"
                                      "documents 8 pages 13\n");
    EXPECT_EQ(ScratchDirectory::entriesOf(archivePath()), (std::vector<std::string>{"Arc.pdf", "ArcSup.pdf", "XML.xml"}));
    // Finding nothing here shows that the files were moved and not copied.
    EXPECT_EQ(ScratchDirectory::entriesOf(directory_.path("tmp")), std::vector<std::string>{});
    EXPECT_EQ(ScratchDirectory::read(archivePath("Arc.pdf")), "data of Arc");
    EXPECT_EQ(suppressed.OutStream, nullptr) << "a suppressed file's stream is still closed";
    EXPECT_FALSE(central.XTFFile);

    const std::string lines = log();
    EXPECT_NE(lines.find("file '" + outPath("Ind.pdf") + "' was generated with 1 pages form 1 documents"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("file '" + archivePath("Arc.pdf") + "' was generated with 4 pages form 3 documents"),
              std::string::npos);
    EXPECT_EQ(lines.find(outPath("Sup.pdf")), std::string::npos) << "a suppressed print file is not logged";
    EXPECT_NE(lines.find("file '" + archivePath("ArcSup.pdf") + "'"), std::string::npos);
}

// All three streams hold the same text. The XML output file gets the end tag through its kind
// alone and Box through its container type, while the MIME container must come out unchanged.
TEST_F(SendOutTest, TheXMLOutputStreamEndsWithTheListEndTagAndNoLineEnd)
{
    FileDescriptor& xml = addFile("XML", FileDescriptor::kXMLOutputFile, ".xml");
    FileDescriptor& container = addFile("Box", FileDescriptor::kCentralPrintFile, ".xml");
    container.ContainerType = FileDescriptor::kXMLContainer;
    FileDescriptor& mime = addFile("Mime", FileDescriptor::kCentralPrintFile, ".mim");
    mime.ContainerType = FileDescriptor::kMIMEContainer;
    for (FileDescriptor* file : {&xml, &container, &mime}) {
        // The XML output file is written without its extension and gets it only on the move to the
        // archive; the print files carry their full name from the start.
        const std::string path = file == &xml ? directory_.path("tmp/XML") : outPath(utf8(file->FileName) + utf8(file->Extension));
        auto stream = std::make_unique<std::ofstream>(path, std::ios::binary);
        *stream << "<JZ_LIST_TAG>\n<doc/>";
        file->OutStream = std::move(stream);
    }
    FileDescriptorList.SendOut();
    EXPECT_EQ(ScratchDirectory::read(archivePath("XML.xml")), "<JZ_LIST_TAG>\n<doc/></JZ_LIST_TAG>");
    EXPECT_EQ(ScratchDirectory::read(outPath("Box.xml")), "<JZ_LIST_TAG>\n<doc/></JZ_LIST_TAG>");
    EXPECT_EQ(ScratchDirectory::read(outPath("Mime.mim")), "<JZ_LIST_TAG>\n<doc/>");
    EXPECT_EQ(xmllintComplaint(archivePath("XML.xml")), "");
}

// A container written under a temporary name: placing it writes what it holds to the final name.
class TemporaryContainer : public PlacedOutputStream
{
  public:
    TemporaryContainer(std::string finalName, bool placeable)
        : PlacedOutputStream(&text_), finalName_(std::move(finalName)), placeable_(placeable)
    {
    }
    // Nothing reaches the final name before this call, and text added to the stream later would be
    // missing from the file. On refusal it returns false and writes nothing.
    bool place() override
    {
        if (!placeable_)
            return false;
        // The unnamed ofstream is destroyed at the end of this statement, so the file is closed
        // before true is returned.
        std::ofstream(finalName_, std::ios::binary) << text_.str();
        return true;
    }

  private:
    std::stringbuf text_;
    std::string finalName_;
    bool placeable_;
};

// place() copies the text as it stands at that moment, so the file can hold the end tag only if
// SendOut wrote it to the stream first.
TEST_F(SendOutTest, AContainerWrittenUnderATemporaryNameIsPlacedWithItsEndTag)
{
    FileDescriptor& placed = addFile("Box", FileDescriptor::kCentralPrintFile, ".xml");
    placed.ContainerType = FileDescriptor::kXMLContainer;
    placed.NoDocs = placed.NoPages = placed.NoSheets = 1;
    auto stream = std::make_unique<TemporaryContainer>(outPath("Box.xml"), true);
    *stream << "<JZ_LIST_TAG>\n<doc/>";
    placed.OutStream = std::move(stream);
    FileDescriptorList.SendOut();
    EXPECT_EQ(ScratchDirectory::read(outPath("Box.xml")), "<JZ_LIST_TAG>\n<doc/></JZ_LIST_TAG>");
    EXPECT_EQ(registered(), "Box.xml application/xml O\n");
}

// A file whose stream cannot be written completely ends the run once every stream is closed, before
// any file is moved, registered or named in a ticket.
TEST_F(SendOutTest, AFileWhoseStreamFailedEndsTheRunBeforeAnyFileIsMovedOrRegistered)
{
    // Each row brings its failing file as a function and not as a ready descriptor, because the
    // list is emptied at the start of each pass and the file must be added after that. Three rows
    // fail because place() returns false, Broken because of the state of its stream.
    struct Row
    {
        const char* file;
        std::function<void()> add;
    } const rows[] = {
        {"Lost.xml",
         [this] {
             FileDescriptor& failed = addFile("Lost", FileDescriptor::kCentralPrintFile, ".xml");
             failed.ContainerType = FileDescriptor::kXMLContainer;
             failed.OutStream = std::make_unique<TemporaryContainer>(outPath("Lost.xml"), false);
         }},
        {"Broken.pdf",
         [this] {
             FileDescriptor& broken = addWrittenFile("Broken", FileDescriptor::kCentralPrintFile);
             auto stream = std::make_unique<std::ostringstream>();
             // The data file of Broken lies complete in the output path, so this bit is the only
             // sign of the failure. A stream throws on it only if its exception mask asks for
             // that, which is not the case here.
             stream->setstate(std::ios::badbit);
             broken.OutStream = std::move(stream);
         }},
        {"Meta.dat",
         [this] {
             FileDescriptor& meta = addFile("Meta", FileDescriptor::kArchiveFile, ".dat");
             meta.ContainerType = FileDescriptor::kArchiveMetaFile;
             meta.OutStream = std::make_unique<TemporaryContainer>(directory_.path("tmp/Meta"), false);
         }},
        {"XML.xml",
         [this] {
             FileDescriptor& xml = addFile("XML", FileDescriptor::kXMLOutputFile, ".xml");
             xml.OutStream = std::make_unique<TemporaryContainer>(directory_.path("tmp/XML"), false);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        FileDescriptorList.reset();
        SysLog.statistic.reset();
        row.add();
        // Good has intact data, so the empty archive path below shows that one failed file holds
        // back the others as well.
        addWrittenFile("Good", FileDescriptor::kXMLOutputFile, ".xml");
        // The message names the file with its extension, even for Meta and XML, whose data would
        // lie in the temporary path without one.
        expectRunEnds([] { FileDescriptorList.SendOut(); }, -32,
                      std::string("the output file '") + row.file +
                          "' could not be written completely and is not registered");
        EXPECT_EQ(registered(), "");
        EXPECT_EQ(ScratchDirectory::entriesOf(archivePath()), std::vector<std::string>{});
        // This has to follow the checks, since registered() reads SysLog.
        SysLog.reset();
        SysLog.setResponseFileTypeJetForm();
    }
}

TEST_F(SendOutTest, AMovedFileIsRecordedAndLoggedUnderTheNameItGot)
{
    directory_.write("archive/Arc.pdf", "older");
    addWrittenFile("Arc", FileDescriptor::kArchiveFile);
    FileDescriptor& second = addFile("Arc", FileDescriptor::kArchiveFile, ".pdf");
    second.NoDocs = second.NoPages = second.NoSheets = 7;
    std::filesystem::create_directory(directory_.path("other"));
    // Two data files called Arc cannot share one directory, so the second is fetched from its own.
    second.Directory = text(directory_.path("other/"));
    directory_.write("other/Arc", "second");
    FileDescriptorList.SendOut();
    // A name recorded before is dropped with its counts; both files are logged.
    EXPECT_EQ(registeredWithCounts(), "Arc1.pdf application/pdf I\n"
                                      "Arc2.pdf application/pdf I\n"
                                      "documents 8 pages 9\n");
    EXPECT_EQ(ScratchDirectory::read(archivePath("Arc.pdf")), "older");
    EXPECT_NE(log().find("file '" + archivePath("Arc1.pdf") + "'"), std::string::npos) << log();
    EXPECT_NE(log().find("file '" + archivePath("Arc2.pdf") + "'"), std::string::npos);

    SysLog.statistic.reset();
    FileDescriptorList.reset();
    // Print files stay where they are and are not renamed. The second Twice therefore meets a
    // registered name, and its 9 documents and 9 pages are not added.
    addWrittenFile("Twice", FileDescriptor::kCentralPrintFile, ".pdf", 1, 1);
    addWrittenFile("Twice", FileDescriptor::kCentralPrintFile, ".pdf", 9, 9);
    FileDescriptorList.SendOut();
    EXPECT_EQ(registeredWithCounts(), "Twice.pdf application/pdf O\ndocuments 1 pages 1\n");
}

// Day, month, hour and minute have one digit each, so the expected "03.02.2025" and "07.05" check
// the leading zeros too.
DateTimeC trailerTime()
{
    DateTimeC time;
    time.day = 3;
    time.month = 2;
    time.year = 2025;
    time.hour = 7;
    time.minute = 5;
    return time;
}

TEST_F(SendOutTest, AMetaFileEndsWithItsTrailerBeforeItIsPlaced)
{
    // The clock function applies to the whole program. The previous one is kept and put back right
    // after SendOut, or later tests would run on the fixed time.
    const EventLogC::ClockFunction previous = EventLogC::setClockFunction(&trailerTime);
    // The writer's stream, still open at send-out, takes the trailer before it is placed.
    FileDescriptor& placed = addFile("Meta", FileDescriptor::kArchiveFile, ".dat");
    placed.ContainerType = FileDescriptor::kArchiveMetaFile;
    placed.Directory = GlOutputInterface.temporaryPath;
    // ANZAHLDOC in the trailer shows this count. For Arc, whose text has no DOK line, it is the 2
    // passed to addWrittenFile.
    placed.NoDocs = 12;
    auto stream = std::make_unique<TemporaryContainer>(directory_.path("tmp/Meta"), true);
    *stream << "DOK=12\nPAGES=1\n";
    placed.OutStream = std::move(stream);
    // Without a stream the trailer goes after what stands under the file's name.
    FileDescriptor& reopened = addWrittenFile("Arc", FileDescriptor::kArchiveFile, ".dat", 2, 2);
    reopened.ContainerType = FileDescriptor::kArchiveMetaFile;
    reopened.Directory = GlOutputInterface.temporaryPath;
    // A PDF archive file has no trailer.
    addWrittenFile("Pdf", FileDescriptor::kArchiveFile);
    FileDescriptorList.SendOut();
    EventLogC::setClockFunction(previous);

    EXPECT_EQ(ScratchDirectory::read(archivePath("Meta.dat")),
              "DOK=12\nPAGES=1\nINDEXENDE\nANZAHLDOC=12\nTAG=03.02.2025\nZEIT=07.05\nDATEIENDE");
    // The trailer brings no line end in front of it, so after text that lacks one INDEXENDE
    // follows on the same line.
    EXPECT_EQ(ScratchDirectory::read(archivePath("Arc.dat")),
              "data of ArcINDEXENDE\nANZAHLDOC=2\nTAG=03.02.2025\nZEIT=07.05\nDATEIENDE");
    EXPECT_EQ(ScratchDirectory::read(archivePath("Pdf.pdf")), "data of Pdf");
    EXPECT_EQ(registered(),
              "Meta.dat application/dat I\nArc.dat application/dat I\nPdf.pdf application/pdf I\n");
}

// Covers a print file, which stays where it was written, and an archive file, which is moved. Each
// reservation is an empty file beside the data, and the listings must show neither afterwards.
TEST_F(SendOutTest, TheNameReservationGoesOnceTheFileIsInPlace)
{
    FileDescriptor& central = addWrittenFile("Cen", FileDescriptor::kCentralPrintFile);
    central.ReservedName = outPath("Cen.reserved");
    directory_.write("out/Cen.reserved", "");
    FileDescriptor& archive = addWrittenFile("Arc", FileDescriptor::kArchiveFile);
    archive.ReservedName = directory_.path("tmp/Arc.reserved");
    directory_.write("tmp/Arc.reserved", "");
    FileDescriptorList.SendOut();
    EXPECT_EQ(outEntries(), std::vector<std::string>{"Cen.pdf"});
    EXPECT_EQ(ScratchDirectory::entriesOf(directory_.path("tmp")), std::vector<std::string>{});
}

// Both PDFs are still open at send-out. The printed one must be closed but keep its PDFFile
// object, which the test still asks for isOpen; the suppressed one must stay open.
TEST_F(SendOutTest, AnOpenPDFIsClosedAndAFileWithoutOutputIsLeftAlone)
{
    PDFOutputRun.reset();
    PDFProfileC profile{StringC(u"PRINT")};
    profile.analyseVersion();
    JFStatementList statements;
    FileDescriptor& printed = addFile("Printed");
    printed.PDFFile = makeOpaque(std::make_unique<PDFFileC>());
    printed.PDFFile->OpenPDFFile(text(outPath("Printed.pdf")), profile, statements, false);
    printed.PDFFile->getAdapter().begin_page(595, 842);
    printed.PDFFile->getAdapter().end_page();
    FileDescriptor& suppressed = addFile("Suppressed");
    suppressed.OutputSuppressed = true;
    suppressed.PDFFile = makeOpaque(std::make_unique<PDFFileC>());
    suppressed.PDFFile->OpenPDFFile(text(outPath("Suppressed.pdf")), profile, statements, false);
    suppressed.PDFFile->getAdapter().begin_page(595, 842);
    suppressed.PDFFile->getAdapter().end_page();

    FileDescriptorList.SendOut();
    EXPECT_FALSE(printed.PDFFile->isOpen());
    const std::string pdf = ScratchDirectory::read(outPath("Printed.pdf"));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // Searches only the last 8 bytes: five for the mark and up to three for line ends. With a
    // shorter file the start position wraps to a huge value, find returns npos and the check
    // fails.
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
    EXPECT_TRUE(suppressed.PDFFile->isOpen());
    // This PDF is still open, so it is dropped before PDFOutputRun is reset and not left to the
    // list's reset in the fixture's destructor.
    suppressed.PDFFile.reset();
    PDFOutputRun.reset();
}

} // namespace

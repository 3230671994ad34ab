// Archive output: which archive file a document goes to, the meta file, the XML index and the PDF
// archive with their document and page PDFs, read back as the archive loaders and outside tools
// read them after send-out.
#include "DocumentOutputTesting.h"

#include <filesystem>
#include <regex>

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

using namespace docout;

// The archive trailer carries the time of writing, so the tests need a clock that stands still.
// This one gives 03.02.2025, 07:05, which the meta file writes as "TAG=03.02.2025" and
// "ZEIT=07.05".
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

// Each test works in an archive and a temporary directory inside its own scratch directory. It
// fills the global FileDescriptorList through archive(), takes the file name, calls SendOut and
// then reads the results from disk.
class ArchiveOutput : public DocumentOutputTest
{
  protected:
    ArchiveOutput()
    {
        std::filesystem::create_directory(directory_.path("archive"));
        std::filesystem::create_directory(directory_.path("tmp"));
        // Both paths end in a slash. The XML test compares the paths in the index with
        // archivedFile(), so this prefix and the one used there must stay the same text.
        GlOutputInterface.archivePath = StringC::fromUtf8String(directory_.path("archive/"));
        GlOutputInterface.temporaryPath = StringC::fromUtf8String(directory_.path("tmp/"));
        // Metadata is off unless a test needs it; the XML index test turns it on again to look for
        // the index entries inside the document PDF.
        GlPDFSettings.profile(StringC(u"ARCHIVE")).metadata = false;
        // The clock function is global to the process. The old one is kept and put back in the
        // destructor, otherwise later tests in the same run would still get the fixed time.
        previousClock_ = EventLogC::setClockFunction(&trailerTime);
    }
    ~ArchiveOutput() override { EventLogC::setClockFunction(previousClock_); }

    // Archives a document of `pages` one-sided pages with the archive index entries given.
    static void archive(const std::string& name, int pages,
                        const std::vector<std::pair<std::u16string, std::u16string>>& index = {})
    {
        // One list entry stands for one sheet, and "F" is a sheet with a front side only, so the
        // number of entries equals the number of pages. `pages` must not be negative, as the cast
        // would turn it into a huge count.
        std::unique_ptr<BVDocument> doc =
            document(name, std::vector<std::string>(static_cast<std::size_t>(pages), "F"));
        for (const auto& [entry, value] : index)
            doc->ArchivInfo.AddNew() = InfoVar(StringC(entry.c_str()), StringC(value.c_str()));
        // The document is deleted when this function returns, before any SendOut. Whatever the
        // send-out needs must therefore be in the descriptor list or on disk by now.
        doc->AssignArchive2FileDescriptors(FileDescriptorList);
    }

    std::vector<std::string> archived() const
    {
        return ScratchDirectory::entriesOf(directory_.path("archive"));
    }
    std::vector<std::string> temporary() const { return ScratchDirectory::entriesOf(directory_.path("tmp")); }
    std::string archivedFile(const std::string& name) const { return directory_.path("archive/" + name); }
    // The name has no extension and no directory. Tests that read files back take it before
    // SendOut and add ".dat", ".xml", ".pdf" or a suffix such as "_D1.pdf" themselves.
    static std::string nameOf(int index) { return u8(FileDescriptorList[index].FileName); }

    // An empty result means that qpdf ended with exit code 0. Comparing with "" instead of
    // returning a bool lets a failing test print what qpdf said; warnings give a nonzero code too
    // and so count as failures.
    static std::string qpdfCheck(const std::string& path)
    {
        const pdfcheck::RunResult check = pdfcheck::run({"qpdf", "--check", path});
        return check.exit_code == 0 ? "" : check.output;
    }

    // Writes the Base64 text as a PDF file and returns what qpdf --check says against it.
    std::string decodedCheck(const std::string& base64, const std::string& name) const
    {
        BytestringC bytes;
        bytes.decodeBase64(StringC::fromUtf8String(base64));
        // The length is passed along because a PDF is binary: built from the pointer alone, the
        // string would end at the first zero byte.
        const std::string path =
            directory_.write(name, std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length())));
        return qpdfCheck(path);
    }

    EventLogC::ClockFunction previousClock_ = nullptr;
};

// Returns the text of the first capture group for each match, in the order of the text. The
// pattern needs a group of its own; without one each match would give an empty string.
std::vector<std::string> matches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    // The iterator keeps a pointer to the expression, so it has to be a named variable that lives
    // as long as the loop.
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

// --- which file ----------------------------------------------------------------------------------

TEST_F(ArchiveOutput, TheLimitsOpenANewFileForTheNextDocument)
{
    // At most two documents: the third opens a second file, the first file counts 2.
    GlCommonSettings.archiveFileType = CommonSettings::kMetaPdf;
    // A and B fill the first file up to the limit of 2, and C then finds it full and opens the
    // second.
    GlCommonSettings.separateArchiveMaximumDocs = 2;
    for (const char* name : {"A", "B", "C"})
        archive(name, 1);
    ASSERT_EQ(FileDescriptorList.count(), 2);
    EXPECT_EQ(FileDescriptorList[0].NoDocs, 2);
    EXPECT_EQ(FileDescriptorList[1].NoDocs, 1);
    const std::string first = nameOf(0);
    FileDescriptorList.SendOut();
    const std::string meta = ScratchDirectory::read(archivedFile(first + ".dat"));
    EXPECT_NE(meta.find("\nINDEXENDE\nANZAHLDOC=2\nTAG=03.02.2025\nZEIT=07.05\nDATEIENDE"), std::string::npos)
        << meta;
    // "DATEIENDE" has 9 characters, so this checks that the file stops right there, with no line
    // break after it.
    EXPECT_EQ(meta.substr(meta.size() - 9), "DATEIENDE");
    EXPECT_TRUE(temporary().empty());

    // A meta file past the size limit takes no further document; a PDF archive never grows by size.
    for (const int type : {CommonSettings::kMetaBase64, CommonSettings::kArchiveFile}) {
        SCOPED_TRACE(type);
        FileDescriptorList.reset();
        // Zero switches the limit by number of documents off, which leaves the size as the only
        // reason for a new file.
        GlCommonSettings.separateArchiveMaximumDocs = 0;
        GlCommonSettings.archiveFileType = type;
        // A limit of 10 is so small that document D alone passes it. For the meta file E must then
        // open a second file, while the PDF archive takes both.
        GlCommonSettings.separateArchiveFileSize = 10;
        archive("D", 1);
        archive("E", 1);
        EXPECT_EQ(FileDescriptorList.count(), type == CommonSettings::kArchiveFile ? 1 : 2);
        // Both sides are truth values: the written size has to be above 10 for the meta file and
        // must not be above 10 for the PDF archive, where it gives no reason to split.
        EXPECT_EQ(FileDescriptorList[0].WrittenSize > 10, type != CommonSettings::kArchiveFile);
        FileDescriptorList.SendOut();
    }
}

TEST_F(ArchiveOutput, DocumentTypesSeparateFilesByTheirUpperCasedValue)
{
    GlCommonSettings.archiveFileType = CommonSettings::kMetaPdf;
    GlCommonSettings.separateArchiveDocType = 1;
    // "inv" here and the last entry "Inv" of B both become "INV", so A and B share the first file.
    // C has only names that resemble DOCTYPE and D has no index at all, so these two share the
    // second file with an empty qualifier.
    archive("A", 1, {{u"doctype", u"inv"}});
    archive("B", 1, {{u"DocType", u"other"}, {u"DOCTYPE", u"Inv"}}); // the last entry counts
    archive("C", 1, {{u"DOCTYPE2", u"INV"}, {u"DOC", u"INV"}});      // no document type at all
    archive("D", 1);
    ASSERT_EQ(FileDescriptorList.count(), 2);
    const FileDescriptor& invoices = FileDescriptorList[0];
    EXPECT_EQ(u8(invoices.Qualifier), "INV");
    EXPECT_EQ(invoices.NoDocs, 2);
    EXPECT_NE(nameOf(0).find("_TINV_"), std::string::npos) << nameOf(0);
    EXPECT_EQ(u8(invoices.VolumeData.FindField(StringC(u"DOCTYPE"))), "INV");
    EXPECT_EQ(u8(FileDescriptorList[1].Qualifier), "");
    EXPECT_EQ(FileDescriptorList[1].NoDocs, 2);
    EXPECT_EQ(u8(invoices.JobName), "ARCHIV");

    // Without separation the type still goes into the volume data, and one file takes all.
    FileDescriptorList.reset();
    GlCommonSettings.separateArchiveDocType = 0;
    archive("E", 1, {{u"DOCTYPE", u"inv"}});
    archive("F", 1, {{u"DOCTYPE", u"memo"}});
    ASSERT_EQ(FileDescriptorList.count(), 1);
    EXPECT_EQ(u8(FileDescriptorList[0].Qualifier), "");
    // The value found is that of E, the first document in the file, in upper case; the "memo" of F
    // does not take its place.
    EXPECT_EQ(u8(FileDescriptorList[0].VolumeData.FindField(StringC(u"DOCTYPE"))), "INV");
}

TEST_F(ArchiveOutput, TheOldJetFormArchiveEndsTheRun)
{
    GlCommonSettings.archiveOldJetForm = 1;
    catcher_.expectRunEnds([] { archive("A", 1); }, -9124,
                           "creation of old jetform style archive files is not longer supported");
    // The run ends before a descriptor is added, so no half-made archive file is left in the list.
    EXPECT_EQ(FileDescriptorList.count(), 0);
}

TEST_F(ArchiveOutput, ADocumentWithoutPagesLeavesAnEmptyFileThatIsNotSent)
{
    for (const int type : {CommonSettings::kMetaBase64, CommonSettings::kXmlPdf, CommonSettings::kArchiveFile}) {
        SCOPED_TRACE(type);
        FileDescriptorList.reset();
        // The statistic is global and would carry over from one type to the next, so it is cleared
        // for the check at the end of the round.
        SysLog.statistic.reset();
        GlCommonSettings.archiveFileType = type;
        std::unique_ptr<BVDocument> doc = document("A", {});
        if (type == CommonSettings::kArchiveFile)
            doc->OutSelections.Flush();
        doc->AssignArchive2FileDescriptors(FileDescriptorList);
        ASSERT_EQ(FileDescriptorList.count(), 1);
        // The descriptor exists but counts no document. SendOut must then remove the temporary
        // file, put nothing into the archive and leave the statistic without an entry.
        EXPECT_EQ(FileDescriptorList[0].NoDocs, 0);
        FileDescriptorList.SendOut();
        EXPECT_TRUE(archived().empty());
        EXPECT_TRUE(temporary().empty());
        EXPECT_EQ(SysLog.statistic.files.count(), 0);
    }
}

// --- the meta file -------------------------------------------------------------------------------

TEST_F(ArchiveOutput, AMetaFileListsEachDocumentWithItsIndexAndItsPDF)
{
    GlCommonSettings.archiveFileType = CommonSettings::kMetaPdf;
    // Values and names are data: no line break or "=" may start a line of its own.
    archive("A", 1, {{u"NAME", u"line 1\nDOK=99\rFILE=x\x01"}, {u"A=B", u"v"}});
    archive("B", 2);
    const std::string name = nameOf(0);
    FileDescriptorList.SendOut();
    // The whole file can be compared because the clock is fixed. Documents are numbered from 1 in
    // the meta file, and the same number appears in the PDF's name, as in "_D1.pdf".
    EXPECT_EQ(ScratchDirectory::read(archivedFile(name + ".dat")),
              "DOK=1\nNAME=line 1|DOK=99|FILE=x|\nA_B=v\nPAGES=1\nFILE=" + name +
                  "_D1.pdf\n"
                  "DOK=2\nPAGES=2\nFILE=" +
                  name +
                  "_D2.pdf\n"
                  "INDEXENDE\nANZAHLDOC=2\nTAG=03.02.2025\nZEIT=07.05\nDATEIENDE");
    EXPECT_EQ(qpdfCheck(archivedFile(name + "_D1.pdf")), "");
    EXPECT_EQ(pdfinfoPages(pdfcheck::run({"pdfinfo", archivedFile(name + "_D2.pdf")}).output), 2);
    EXPECT_TRUE(temporary().empty());
}

TEST_F(ArchiveOutput, Base64FormsEmbedPDFsThatDecode)
{
    for (const int type : {CommonSettings::kMetaBase64, CommonSettings::kXmlBase64}) {
        for (const int singlePages : {0, 1}) {
            SCOPED_TRACE(std::to_string(type) + " single pages " + std::to_string(singlePages));
            FileDescriptorList.reset();
            GlCommonSettings.archiveFileType = type;
            GlCommonSettings.archiveSinglePages = singlePages;
            archive("A", 2);
            const std::string name = nameOf(0);
            const std::string extension = type == CommonSettings::kMetaBase64 ? ".dat" : ".xml";
            FileDescriptorList.SendOut();
            ASSERT_EQ(archived(), std::vector<std::string>{name + extension})
                << "page files are read and deleted";
            EXPECT_TRUE(temporary().empty());
            // The XML tree writes a line feed inside an element's text as a character reference.
            const std::string text = std::regex_replace(
                ScratchDirectory::read(archivedFile(name + extension)), std::regex("&#x0A;"), "\n");
            // The group takes the Base64 text with its line breaks, which decodedCheck hands on as
            // they are. The meta file frames each PDF with two comment lines, the XML file with
            // its file element.
            const std::vector<std::string> parts =
                type == CommonSettings::kMetaBase64
                    ? matches(text, "\\^comment Start PDF _+\n([A-Za-z0-9+/=\n]+)\n\\^comment Stop PDF _+\n")
                    : matches(text, "transferEncoding=\"base64\">\\s*([A-Za-z0-9+/=\n]+)\n\\s*</file>");
            // The document has two pages: with single pages each one is a PDF of its own, which
            // gives 2 parts, otherwise both are in 1.
            ASSERT_EQ(parts.size(), singlePages != 0 ? 2u : 1u) << text.substr(0, 400);
            for (std::size_t i = 0; i < parts.size(); ++i)
                EXPECT_EQ(decodedCheck(parts[i], "decoded" + std::to_string(i) + ".pdf"), "");
            if (type == CommonSettings::kXmlBase64) {
                EXPECT_EQ(pdfcheck::run({"xmllint", "--noout", archivedFile(name + extension)}).exit_code, 0);
            }
            // The next round compares the full listing of the archive directory with one name, so
            // the file of this round has to go first.
            std::filesystem::remove(archivedFile(name + extension));
        }
    }
}

TEST_F(ArchiveOutput, SinglePagesGiveAFileLinePerPageFileAndRearSidesBesideTheirFront)
{
    GlCommonSettings.archiveFileType = CommonSettings::kMetaPdf;
    GlCommonSettings.archiveSinglePages = 1;
    GlCommonSettings.archiveBackPages = 1;
    // "FB" is a sheet with front and rear, "F" one with a front only. With rear sides switched on
    // this makes three page files, named _P1, _P1_B and _P2.
    std::unique_ptr<BVDocument> doc = document("A", {"FB", "F"});
    // Page globals reach a page through its valid references only.
    doc->PageGlobals.AddNew().Add(BVField(StringC(u"G"), StringC(u"1")));
    // The document has a single page global, at index 0. Reference 0 adds its field to the page,
    // reference 5 points past the end and is skipped, so the page ends up with one field.
    doc->OutSelections[0][0].GDDP = {0, 5};
    doc->AssignArchive2FileDescriptors(FileDescriptorList);
    EXPECT_EQ(doc->OutSelections[0][0].Fields.count(), 1);
    const std::string name = nameOf(0);
    FileDescriptorList.SendOut();
    const std::string meta = ScratchDirectory::read(archivedFile(name + ".dat"));
    EXPECT_EQ(matches(meta, "FILE=(.*)\n"),
              (std::vector<std::string>{name + "_D1_P1.pdf", name + "_D1_P1_B.pdf", name + "_D1_P2.pdf"}));
    for (const std::string& file : matches(meta, "FILE=(.*)\n"))
        EXPECT_EQ(qpdfCheck(archivedFile(file)), "") << file;
}

TEST_F(ArchiveOutput, AFileAtTheArchiveFilesTemporaryNameTakesItsNumber)
{
    // What stands under the file's temporary name, left by whatever, is never written into: the
    // archive file draws the next number.
    GlCommonSettings.archiveFileType = CommonSettings::kMetaPdf;
    // This is the temporary name the archive file would get with number 1, so the test depends on
    // the numbering starting there.
    directory_.write("tmp/Arc_job_Q1.part", "left over");
    archive("A", 1);
    EXPECT_EQ(nameOf(0), "Arc_job_Q2");
    EXPECT_EQ(ScratchDirectory::read(directory_.path("tmp/Arc_job_Q1.part")), "left over");
}

// --- the XML index -------------------------------------------------------------------------------

TEST_F(ArchiveOutput, AnXMLIndexNamesEachDocumentsPDFByItsFullPath)
{
    GlCommonSettings.archiveFileType = CommonSettings::kXmlPdf;
    GlPDFSettings.profile(StringC(u"ARCHIVE")).metadata = true;
    // An XML name may not start with a digit or contain a blank, so both characters of "1st name"
    // are replaced and it becomes "_st_name". The name is used twice to show that the log reports
    // it only once.
    archive("A", 1, {{u"1st name", u"a < b\nc"}, {u"1st name", u"again"}});
    archive("B", 1);
    const std::string name = nameOf(0);
    FileDescriptorList.SendOut();
    const std::string path = archivedFile(name + ".xml");
    const std::string xml = ScratchDirectory::read(path);
    EXPECT_EQ(pdfcheck::run({"xmllint", "--noout", path}).exit_code, 0) << xml;
    // With start position 0, rfind can match only at the very beginning, so this tests how the
    // file starts.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<JZ_LIST_TAG>\n", 0),
              0u);
    // The line feed and the 14 characters of the closing tag make 15, so nothing may follow the
    // tag.
    EXPECT_EQ(xml.substr(xml.size() - 15), "\n</JZ_LIST_TAG>");
    EXPECT_NE(xml.find("<_st_name>a &lt; b&#x0A;c</_st_name>"), std::string::npos) << xml;
    // The first document is number 0 here.
    const std::vector<std::string> hrefs = matches(xml, "href=\"([^\"]+)\"");
    EXPECT_EQ(hrefs,
              (std::vector<std::string>{archivedFile(name + "_D0.pdf"), archivedFile(name + "_D1.pdf")}));
    for (const std::string& href : hrefs)
        EXPECT_EQ(qpdfCheck(href), "");
    // The document PDF describes the document and its archive index.
    const std::string info = pdfcheck::run({"pdfinfo", "-meta", hrefs[0]}).output;
    EXPECT_NE(info.find("kvDocArc"), std::string::npos) << info;
    const std::string renamed = "names that are no XML names were written changed, first '1st name' as '_st_name'";
    const std::string lines = log();
    ASSERT_NE(lines.find(renamed), std::string::npos) << lines;
    // The second search starts one character after the first hit; finding nothing there proves
    // that the repeated name gave no second log line.
    EXPECT_EQ(lines.find(renamed, lines.find(renamed) + 1), std::string::npos) << "logged once";
}

// --- the PDF archive -----------------------------------------------------------------------------

TEST_F(ArchiveOutput, APDFArchiveHoldsEveryDocumentWithItsReferenceAndAttachedFiles)
{
    GlCommonSettings.archiveFileType = CommonSettings::kArchiveFile;
    std::unique_ptr<BVDocument> doc = document("A", {"F", "F"});
    doc->ArchivInfo.AddNew() = InfoVar(u"CUSTOMER", u"4711");
    BVFile& attached = doc->OutSelections[0].Files.AddNew();
    // The semicolon separates name, comment and content in the EMBEDDED_FILE entry, so it may not
    // occur inside the parts. It is dropped here together with the blank in front and the tab at
    // the end, giving "bill1.txt"; the comment becomes "thebill".
    attached.Filename = u" bill;1.txt\t";
    attached.Comment = u"the;bill";
    attached.Content.set("hello", 5);
    doc->AssignArchive2FileDescriptors(FileDescriptorList);
    // The name is changed in the document itself, not just in the archive.
    EXPECT_EQ(u8(doc->OutSelections[0].Files[0].Filename), "bill1.txt");
    archive("B", 1);
    ASSERT_EQ(FileDescriptorList.count(), 1);
    EXPECT_EQ(FileDescriptorList[0].NoDocs, 2);
    // A has two pages and B one, so the shared file counts 3.
    EXPECT_EQ(FileDescriptorList[0].NoPages, 3);
    const std::string name = nameOf(0);
    FileDescriptorList.SendOut();
    ASSERT_EQ(archived(), std::vector<std::string>{name + ".pdf"});
    EXPECT_EQ(qpdfCheck(archivedFile(name + ".pdf")), "");

    // The archive information of the first page, readable in the uncompressed file.
    const std::string expanded = directory_.path("expanded.pdf");
    // In the archive the streams may be compressed, where a text search would find nothing. The
    // qdf form is uncompressed, and without object streams every object stands in plain view.
    pdfcheck::run({"qpdf", "--qdf", "--object-streams=disable", archivedFile(name + ".pdf"), expanded});
    const std::string content = ScratchDirectory::read(expanded);
    EXPECT_NE(content.find("CUSTOMER>4711<"), std::string::npos);
    EXPECT_NE(content.find("DOCREF>A<"), std::string::npos);
    // The three parts are the cleaned name, the cleaned comment and the content in Base64, where
    // "hello" is "aGVsbG8=".
    EXPECT_NE(content.find("EMBEDDED_FILE>bill1.txt;thebill;aGVsbG8=<"), std::string::npos);
}

} // namespace

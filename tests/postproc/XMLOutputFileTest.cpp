// The run's XML output file: made at the first non-empty text, the texts back to back inside the
// list element, moved to the archive path at send-out, and never left half-made by a failed run.
#include "DocumentOutputTesting.h"

#include <filesystem>

#include "kits/pdfkit/PdfCheck.h"
#include "postproc/XMLOutputFile.h"

namespace {

using namespace docout;

// Texts passed to AssignXMLOutput on the global FileDescriptorList collect in a single descriptor,
// whose file is built in the temporary folder and moved to the archive folder by SendOut;
// AbandonOpenFiles drops it instead. The tests look at the descriptor's fields and at the contents
// of both folders. A finished file is this head, the texts in order of the calls and the closing
// list tag.
constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<JZ_LIST_TAG>\n";

class XMLOutputFile : public DocumentOutputTest
{
  protected:
    XMLOutputFile()
    {
        std::filesystem::create_directory(directory_.path("archive"));
        std::filesystem::create_directory(directory_.path("tmp"));
        // The paths keep their trailing slash because folder and file name are joined as they are;
        // the folders themselves have to exist before a text is assigned.
        GlOutputInterface.archivePath = StringC::fromUtf8String(directory_.path("archive/"));
        GlOutputInterface.temporaryPath = StringC::fromUtf8String(directory_.path("tmp/"));
    }

    std::vector<std::string> archived() const
    {
        return ScratchDirectory::entriesOf(directory_.path("archive"));
    }
    std::vector<std::string> temporary() const { return ScratchDirectory::entriesOf(directory_.path("tmp")); }
};

TEST_F(XMLOutputFile, NoTextMakesNoFileAndDrawsNoJobNumber)
{
    FileDescriptorList.AssignXMLOutput(StringC());
    EXPECT_EQ(FileDescriptorList.count(), 0);
    EXPECT_EQ(LastJobID, 0);
    // Sending out with an empty list has to pass without making a file either.
    FileDescriptorList.SendOut();
    EXPECT_TRUE(archived().empty());
    EXPECT_TRUE(temporary().empty());
}

TEST_F(XMLOutputFile, TextsOfARunGoBackToBackIntoOneFile)
{
    FileDescriptorList.AssignXMLOutput(u"<DOC n=\"1\"/>");
    // Taken after the first text, which makes the file; the later comparison shows that further
    // texts draw no new number.
    const int jobNumber = LastJobID;
    // An empty text between the others adds nothing and is not counted, so four calls leave NoDocs
    // at 3.
    FileDescriptorList.AssignXMLOutput(StringC());
    FileDescriptorList.AssignXMLOutput(u"<DOC n=\"2\">\u00e4</DOC>");
    FileDescriptorList.AssignXMLOutput(u"<DOC n=\"3\"/>");

    ASSERT_EQ(FileDescriptorList.count(), 1);
    const FileDescriptor& file = FileDescriptorList[0];
    EXPECT_EQ(LastJobID, jobNumber);
    EXPECT_EQ(file.FileKind, FileDescriptor::kXMLOutputFile);
    EXPECT_EQ(file.ContainerType, FileDescriptor::kXMLContainer);
    EXPECT_EQ(file.JobName.toStdUtf8String(), "XMLOUTPUT");
    EXPECT_EQ(file.Channel, -1);
    EXPECT_EQ(file.NoDocs, 3);
    // Nothing under the final name until send-out places it.
    EXPECT_FALSE(std::filesystem::exists(directory_.path("tmp/" + file.FileName.toStdUtf8String())));

    // FileName carries no extension; .xml comes with the archived file. The name is copied before
    // SendOut, so the checks do not depend on the list keeping the entry that file refers to.
    const std::string name = file.FileName.toStdUtf8String() + ".xml";
    FileDescriptorList.SendOut();
    ASSERT_EQ(archived(), std::vector<std::string>{name});
    const std::string path = directory_.path("archive/" + name);
    // The single character U+00E4 has to arrive as the two bytes C3 A4, matching the encoding
    // named in the head.
    EXPECT_EQ(ScratchDirectory::read(path), std::string(kHead) +
                                                "<DOC n=\"1\"/><DOC n=\"2\">\xc3\xa4</DOC><DOC n=\"3\"/>"
                                                "</JZ_LIST_TAG>");
    // Three elements in a row are no XML document by themselves; the list element gives them the
    // one root that xmllint asks for.
    EXPECT_EQ(pdfcheck::run({"xmllint", "--noout", path}).exit_code, 0);
    EXPECT_TRUE(temporary().empty());
}

TEST_F(XMLOutputFile, AFileThatCannotBeCreatedEndsTheRun)
{
    // This descriptor stands outside the list and points to a folder that was never made, so the
    // opening fails. The message names X.part, as the temporary name is the one being opened.
    FileDescriptor file;
    file.Directory = StringC::fromUtf8String(directory_.path("missing/"));
    file.FileName = u"X";
    catcher_.expectRunEnds([&] { AddXMLOutput(u"<DOC/>", file); }, -4,
                           "error opening file '" + directory_.path("missing/X.part") + "'");
}

TEST_F(XMLOutputFile, AFailedRunLeavesNoHalfMadeFile)
{
    FileDescriptorList.AssignXMLOutput(u"<DOC/>");
    ASSERT_EQ(FileDescriptorList.count(), 1);
    // The text has been taken but not sent out, so the unfinished file has to vanish from the
    // temporary folder without reaching the archive.
    FileDescriptorList.AbandonOpenFiles();
    EXPECT_TRUE(temporary().empty());
    EXPECT_TRUE(archived().empty());
}

} // namespace

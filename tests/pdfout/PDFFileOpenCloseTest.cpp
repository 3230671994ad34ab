// Opening and closing an output PDF file: the begin-document options a profile gives, the document
// information and metadata packet, failures, the in-memory result, and document-part metadata.
#include "KitRecorder.h"
#include "kits/pdfkit/PdfCheck.h"

#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/EventLogExceptionC.h"
#include "core/XML_File.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFVersion.h"
#include "pdfout/PDFlibAdapter.h"
#include "pdfout/RDFElementC.h"
#include "statements/JFStatementList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The text goes through c_str(), so the conversion ends at the first NUL. Recorded kit arguments
// are UTF-16, and this turns them into bytes that compare with plain literals.
std::string u8(const std::u16string& text) { return StringC(text.c_str()).toStdUtf8String(); }

// The recorder only listens: the kit still writes real files, which the tests then read back with
// outside tools. Members are destroyed in reverse order, so file goes before the recorder and the
// profile it was given, and the temporary directory goes last.
class PDFFileOpenClose : public ::testing::Test
{
  protected:
    // The run state, output interface and settings are globals shared by the whole test process,
    // so each test starts by resetting them. The recorder has to be attached before open(),
    // because begin_document, set_info and set_option are called during the opening.
    void SetUp() override
    {
        PDFOutputRun.reset();
        PDFOutputRun.productAndVersion = u"Brevantis 6.0.1000";
        GlOutputInterface.reset();
        GlPDFSettings = PDFSettingsC();
        profile.analyseVersion();
        file.kit_recorder = &recorder;
    }
    // Tests change the globals, for example debugPDF or temporaryPath, and these values would
    // otherwise carry over into whichever test runs next.
    void TearDown() override
    {
        PDFOutputRun.reset();
        GlOutputInterface.reset();
        GlPDFSettings = PDFSettingsC();
    }

    // Keeps the full path so that a test can hand the finished file to qpdf or pdfinfo. Flags on
    // file and profile must be set before this call, since the begin options are built here.
    void open(const std::string& name, bool archive = false)
    {
        path = dir.file(name);
        file.OpenPDFFile(StringC::fromUtf8String(path), profile, statements, archive);
    }
    // One page, so that the file is a whole document, then closed.
    void writePageAndClose()
    {
        file.getAdapter().begin_page(595, 842);
        file.getAdapter().end_page();
        file.ClosePDFFile(result, statements);
    }
    // Looks at the first begin_document call only, and at(0) throws when the file was never begun.
    // A second file therefore needs a recorder of its own.
    std::string beginOptions() const { return u8(recorder.options("begin_document").at(0)); }
    // Returns the value of the first set_info call with this key. The marker "<unset>" keeps a key
    // that was never sent apart from one sent with an empty value.
    std::string info(const std::string& key) const
    {
        for (const KitCallC& call : recorder.of("set_info"))
            if (u8(call.texts.at(0)) == key)
                return u8(call.texts.at(1));
        return "<unset>";
    }
    // Asks the production code for the version part, so the expected string does not fix a
    // version. It matches only while the profile is still in the state it had when the file was
    // opened.
    std::string versionOptions() const
    {
        StringC options;
        PDFVersion::AddToOptList(options, profile);
        return options.toStdUtf8String();
    }

    pdfcheck::TempDir dir;
    std::string path;
    PDFProfileC profile{StringC(u"PRINT")};
    JFStatementList statements;
    KitRecorder recorder;
    PDFFileC file;
    BytestringC result;
};

// Follows one file through its whole life: a second open and a second close must both do nothing,
// which the counts of begin_document and end_document show. In between, the title and creator are
// checked in the kit calls, in the packet text and in the file on disk.
TEST_F(PDFFileOpenClose, DefaultProfileWritesAFileWithInformationAndMetadata)
{
    open("abc.pdf");
    ASSERT_TRUE(file.isOpen());
    // The whole list is compared, so order and spacing count as well: every entry brings its own
    // leading space.
    EXPECT_EQ(beginOptions(),
              " openmode=none destination {type fitwindow} objectstreams=true" + versionOptions() +
                  " keepexisting=true");
    EXPECT_EQ(info("Creator"), "Brevantis 6.0.1000");
    // No title was set, so it comes from the file name without its extension: "abc.pdf" gives
    // "abc".
    EXPECT_EQ(info("Title"), "abc");
    EXPECT_EQ(info("Author"), "<unset>");
    const std::vector<std::u16string> set = recorder.options("set_option");
    EXPECT_NE(std::find(set.begin(), set.end(), u"compress=9"), set.end());
    EXPECT_NE(std::find(set.begin(), set.end(), u"filenamehandling=unicode"), set.end());
    EXPECT_TRUE(file.static_parts_as_templates);
    // Opening changes the caller's profile: an ordinary file gets four initial subsets, while the
    // archive file in the linearized test is left with none.
    EXPECT_EQ(profile.initialSubsets.count(), 4);
    EXPECT_NE(file.document_xmp.toStdUtf8String().find("<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>abc<"),
              std::string::npos);

    open("abc.pdf"); // an open file stays as it is
    EXPECT_EQ(recorder.count("begin_document"), 1);

    writePageAndClose();
    EXPECT_FALSE(file.isOpen());
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    // The close has to release the virtual file that was made for this document, and exactly once.
    EXPECT_EQ(recorder.count("delete_pvf"), 1);

    const pdfcheck::RunResult meta = pdfcheck::run({"pdfinfo", "-meta", path});
    ASSERT_EQ(meta.exit_code, 0) << meta.output;
    const size_t start = meta.output.find("<x:xmpmeta");
    const size_t end = meta.output.find("</x:xmpmeta>");
    ASSERT_NE(start, std::string::npos) << meta.output;
    ASSERT_NE(end, std::string::npos);
    // The end position is where the closing tag starts, so its 12 characters are added to keep the
    // tag and leave a complete XML document for the parser below.
    const std::string packet = meta.output.substr(start, end + 12 - start);
    EXPECT_NE(packet.find("<xmp:CreatorTool>Brevantis 6.0.1000</xmp:CreatorTool>"), std::string::npos);
    EXPECT_NE(packet.find("<pdf:Producer>Brevantis pdfkit"), std::string::npos);
    XML_File xml;
    StringC error;
    EXPECT_EQ(xml.readString(BytestringC(packet), error), 1) << error.toStdUtf8String();

    file.ClosePDFFile(result, statements); // closing a closed file does nothing
    EXPECT_EQ(recorder.count("end_document"), 1);
}

TEST_F(PDFFileOpenClose, DebugOutputHasNoOpenMode)
{
    PDFOutputRun.debugPDF = true;
    open("debug.pdf");
    EXPECT_EQ(beginOptions().find("openmode"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check. It
    // is used throughout these tests where the rest of a list may vary.
    EXPECT_EQ(beginOptions().rfind(" destination {type fitwindow}", 0), 0u);
    writePageAndClose();
}

// Values with blanks and braces must reach the kit whole. The user password is 23 characters long
// and looks like the end of one option and the start of another; the length in square brackets
// makes the kit read it as one value.
TEST_F(PDFFileOpenClose, PasswordsGoInLengthPrefixedAndPermissionsOnlyWithAMasterPassword)
{
    StringC scrambled;
    scrambled.encodeNVC(StringC(u"se cret"), true);
    // Makes sure that the stored form really is scrambled. Otherwise the check for the plain text
    // in the options would also pass without any decoding.
    ASSERT_TRUE(scrambled.startsWith(u"%NVC%"));
    profile.masterPassword = scrambled;
    statements.AddVarAsFIELD(u"USERPW", u"x} permissions={noprint");
    // A leading @ names a statement variable, so the password is looked up in statements while the
    // file is being opened.
    profile.userPassword = u"@USERPW";
    StringC words(u"NOPRINT");
    profile.permissions.set_PDFPermissions(words);
    open("locked.pdf");
    const std::string options = beginOptions();
    EXPECT_EQ(options.rfind(" masterpassword[7]={se cret}  userpassword[23]={x} permissions={noprint}  permissions {", 0),
              0u)
        << options;
    writePageAndClose();
    // qpdf opens the file only if the kit took the entire text as the user password, which proves
    // the length prefix in the written file and not just in the option list.
    const pdfcheck::RunResult opened = pdfcheck::run({"qpdf", "--password=x} permissions={noprint", "--check", path});
    EXPECT_EQ(opened.exit_code, 0) << opened.output;

    PDFFileC second;
    KitRecorder secondRecorder;
    second.kit_recorder = &secondRecorder;
    // Only the master password is cleared. The permissions stay in the profile, yet they must no
    // longer appear in the options.
    profile.masterPassword = StringC();
    second.OpenPDFFile(StringC::fromUtf8String(dir.file("open.pdf")), profile, statements, false);
    EXPECT_EQ(u8(secondRecorder.options("begin_document").at(0)).find(" permissions {"), std::string::npos);
    second.getAdapter().begin_page(100, 100);
    second.getAdapter().end_page();
    second.ClosePDFFile(result, statements);
}

// The directory does not exist, so the kit cannot create the file. The failure has to arrive as an
// EventLogExceptionC naming the file, and leave no half-open adapter behind: getAdapter() throws
// afterwards.
TEST_F(PDFFileOpenClose, AFailedBeginLeavesTheFileClosed)
{
    try {
        file.OpenPDFFile(StringC::fromUtf8String(dir.file("missing/dir/x.pdf")), profile, statements, false);
        FAIL() << "no exception";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -9000);
        EXPECT_NE(error.getErrmsg().toStdUtf8String().find("x.pdf'"), std::string::npos);
    }
    EXPECT_FALSE(file.isOpen());
    EXPECT_THROW(file.getAdapter(), std::logic_error);
}

// Both flags are set before opening because they change how the file is begun: the kit gets an
// empty file name, and static parts are not kept as templates.
TEST_F(PDFFileOpenClose, InMemoryBase64ResultLeavesNoFile)
{
    file.in_memory = true;
    file.base64_result = true;
    open("memory.pdf");
    EXPECT_FALSE(file.static_parts_as_templates);
    EXPECT_EQ(u8(recorder.of("begin_document").at(0).texts.at(0)), "");
    writePageAndClose();
    EXPECT_TRUE(dir.entries().empty());
    const std::string text(result.c_str(), static_cast<size_t>(result.length()));
    ASSERT_GT(text.size(), 200u);
    // The base64 text is broken into lines of 76 characters, so the first line break stands at
    // index 76. The size check above makes sure there is more than one line.
    EXPECT_EQ(text.find('\n'), 76u);
    BytestringC pdf;
    pdf.decodeBase64(StringC::fromUtf8String(text));
    EXPECT_EQ(std::string(pdf.c_str(), 5), "%PDF-");
}

// Without base64_result, the document is still built in memory, but closing writes it to the name
// given at opening. qpdf reading that path shows that it is there.
TEST_F(PDFFileOpenClose, InMemoryResultWrittenToTheFileName)
{
    file.in_memory = true;
    open("written.pdf");
    writePageAndClose();
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
}

TEST_F(PDFFileOpenClose, StaticPartsAsTemplates)
{
    struct Case
    {
        int setting;
        bool archive;
        // Setting 0 follows the archive flag: true for an ordinary file, false for an archive
        // file. Setting 1 gives false even for an ordinary file, and 2 gives true even for an
        // archive file.
        bool expected;
    } const cases[] = {{0, false, true}, {0, true, false}, {1, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        PDFFileC one;
        profile.loadStaticPartAsMacro = c.setting;
        one.OpenPDFFile(StringC::fromUtf8String(dir.file("s.pdf")), profile, statements, c.archive);
        EXPECT_EQ(one.static_parts_as_templates, c.expected) << c.setting << c.archive;
    }
}

TEST_F(PDFFileOpenClose, LinearizedFileNamesItsTemporaryDirectory)
{
    profile.linearize = true;
    profile.useTransparency = false;
    // The path is passed on as it stands, with its closing slash, and shows up in that form after
    // tempdirname.
    GlOutputInterface.temporaryPath = StringC::fromUtf8String(dir.path() + "/");
    open("lin.pdf", true);
    EXPECT_EQ(profile.initialSubsets.count(), 0) << "archive files keep the profile's subsets";
    const std::string options = beginOptions();
    EXPECT_NE(options.find(" linearize usestransparency=false"), std::string::npos) << options;
    EXPECT_NE(options.find(" tempdirname=" + dir.path() + "/"), std::string::npos) << options;
    writePageAndClose();
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
}

TEST_F(PDFFileOpenClose, PDFAProfileWithoutOutputIntentUsesSRGB)
{
    StringC standard(u"PDFA2B");
    profile.pdfa = PDFStandardCode(standard);
    ASSERT_NE(profile.pdfa, 0);
    // SetUp analysed the version before the standard was set, so this has to run again for the
    // profile to fit PDF/A.
    profile.analyseVersion();
    open("a.pdf");
    const std::vector<KitCallC> loads = recorder.of("load_iccprofile");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(u8(loads[0].texts.at(0)), "sRGB");
    EXPECT_EQ(u8(loads[0].texts.at(1)).rfind("usage=outputintent", 0), 0u);
    writePageAndClose();
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
}

// Calls the static option builder directly, without a file. The flags come out in a fixed order
// whatever order they were set in, and a default profile leaves the string null instead of adding
// a blank.
TEST_F(PDFFileOpenClose, ProfileOptionOrder)
{
    PDFProfileC vt;
    vt.pdfvt = 300;
    vt.linearize = true;
    vt.optimize = true;
    vt.inMemory = true;
    vt.useTransparency = false;
    StringC options;
    PDFFileC::AddProfileInformationToOptionsListForBeginDocument(vt, options);
    EXPECT_EQ(options.toStdUtf8String(), " nodenamelist={Root Document Sheet Page}  recordlevel=1 linearize optimize "
                                         "inmemory usestransparency=false");
    PDFProfileC plain;
    options = StringC();
    PDFFileC::AddProfileInformationToOptionsListForBeginDocument(plain, options);
    EXPECT_TRUE(options.is_null());
}

TEST_F(PDFFileOpenClose, DocumentPartMetadataKeepsBracesInsideValues)
{
    open("dpm.pdf");
    RDFFieldList fields;
    fields.AddAsPointer(new RDFField(u"TRAY", u"1"));
    // The second field repeats the name and holds text that looks like further options. Both
    // fields must be kept, and the 17 characters of this value must arrive as one value.
    fields.AddAsPointer(new RDFField(u"TRAY", u"a} key=x value={y"));
    const int handle = file.getDPMArchiv(fields, true);
    EXPECT_GE(handle, 0);
    const std::vector<std::u16string> inserts = recorder.options("poca_insert");
    // Two fields make four inserts: the kv_arc dictionary, the archive mark, then one string for
    // each field in list order.
    ASSERT_EQ(inserts.size(), 4u);
    EXPECT_EQ(u8(inserts[0]).rfind("type=dict key=kv_arc value=", 0), 0u);
    EXPECT_EQ(u8(inserts[1]), "type=string key=archive value=1");
    EXPECT_EQ(u8(inserts[2]), "type=string key[4]={TRAY} value[1]={1}");
    EXPECT_EQ(u8(inserts[3]), "type=string key[4]={TRAY} value[17]={a} key=x value={y}");
    file.getAdapter().poca_delete(handle, u"recursive=true");
    EXPECT_GE(file.getDPMSheet(fields), 0);
    writePageAndClose();
}

} // namespace

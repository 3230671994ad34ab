// Doc-ref and SAP-ref files and their volume link files: the line of a document, suppression, the
// header of a new file, the link file instead of the reference file with -VOL, and a file written
// under a temporary name that only send-out moves into place.
#include "DocumentOutputTesting.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/EventLogStatisticC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "outfiles/PlacedOutputStream.h"

namespace {

using namespace docout;

class ReferenceFiles : public DocumentOutputTest
{
  protected:
    // The statistic hangs on the global SysLog and outlives a test, so entries left by an earlier
    // one would turn up in registered().
    ReferenceFiles() { SysLog.statistic.reset(); }
    std::unique_ptr<BVDocument> referenced(const std::string& name)
    {
        auto doc = document(name, {"F"});
        // Without a name in DocRefFields a document writes no reference line at all, as D4 shows
        // in the header test.
        doc->DocRefFields.name = u"1";
        return doc;
    }
    static void set(BVDocument& doc, const char16_t* field, const char16_t* value)
    {
        doc.DocRefFields.SetField(StringC(field), StringC(value), 0, false);
    }
    // A file that does not exist reads as an empty string, the same as an empty file; exists()
    // tells the two apart.
    std::string read(const std::string& name) const
    {
        std::ifstream in(directory_.path() + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(directory_.path() + "/" + name); }
    // Gives one string per entry in the order of registration: name, type and kind joined by
    // blanks, as in "out.docref application/docref R". The kind holds a character code, hence the
    // cast.
    static std::vector<std::string> registered()
    {
        std::vector<std::string> names;
        const auto& files = SysLog.statistic.files;
        for (int i = 0; i < files.count(); ++i)
            names.push_back(files[i].name.toStdUtf8String() + " " + files[i].type.toStdUtf8String() + " " +
                            static_cast<char>(files[i].kind));
        return names;
    }
    static void fields(ListT<StringC>& list, std::initializer_list<const char16_t*> pieces)
    {
        for (const char16_t* piece : pieces)
            list.Add(StringC(piece));
    }
};

TEST_F(ReferenceFiles, ColumnsDropSemicolonsAndLineBreaksAndEmptyLeadingColumns)
{
    // The expected line 'X';12;ab comes from these four columns: EMPTY leads and is empty, so it
    // goes together with its semicolon; the quoted literal keeps its quotes; "1;2" loses the
    // semicolon that would look like a column break; "a\r\nb" loses the line break that would
    // split the line.
    fields(GlCommonSettings.outFileDocRefFields, {u"EMPTY", u"'X'", u"SPLIT", u"BROKEN"});
    auto file = printFile("out");
    auto doc = referenced("D");
    set(*doc, u"EMPTY", u"");
    set(*doc, u"SPLIT", u"1;2");
    set(*doc, u"BROKEN", u"a\r\nb");
    doc->AddDocRef(*file);
    EXPECT_TRUE(exists("out.docref.part"));
    EXPECT_FALSE(exists("out.docref"));
    ASSERT_TRUE(dynamic_cast<PlacedOutputStream*>(file->DocRefStream.get())->place());
    EXPECT_EQ(read("out.docref"), "'X';12;ab\n");

    // A stream dropped unplaced leaves nothing behind.
    auto other = printFile("other");
    doc->AddDocRef(*other);
    EXPECT_TRUE(exists("other.docref.part"));
    other->DocRefStream.reset();
    EXPECT_FALSE(exists("other.docref.part"));
}

TEST_F(ReferenceFiles, HeaderOnceLinesInOrderPlacedAtSendOut)
{
    fields(GlCommonSettings.outFileDocRefFields, {u"EMPTY", u"'X'", u"SPLIT"});
    fields(GlCommonSettings.outFileSapRefFields, {u"SAP"});
    // The header is written as it stands, semicolon included, and once per new file although two
    // documents add lines. The SAP file gets none.
    GlCommonSettings.outFileDocRefHeader = u"H1;H2";
    auto file = printFile("out");
    auto first = referenced("D1");
    set(*first, u"SPLIT", u"1;2");
    set(*first, u"SAP", u"s1");
    // NOSAPREFs holds back only the SAP line and NODOCREFs, set on D3, only the doc line, so D1
    // and D2 appear in out.docref, D1 and D3 in out.sapref.
    auto second = referenced("D2");
    set(*second, u"SPLIT", u"3");
    set(*second, NOSAPREFs, u"1");
    auto suppressed = referenced("D3");
    set(*suppressed, NODOCREFs, u"1");
    set(*suppressed, u"SAP", u"s3");
    auto unnamed = document("D4", {"F"});
    // Both files grow side by side in one pass, so the lines of each follow the order of the
    // documents.
    for (BVDocument* doc : {first.get(), second.get(), suppressed.get(), unnamed.get()}) {
        doc->AddDocRef(*file);
        doc->AddSAPRef(*file);
    }
    auto* placed = dynamic_cast<PlacedOutputStream*>(file->DocRefStream.get());
    ASSERT_NE(placed, nullptr);
    ASSERT_TRUE(placed->place());
    ASSERT_TRUE(dynamic_cast<PlacedOutputStream*>(file->SAPRefStream.get())->place());
    EXPECT_EQ(read("out.docref"), "H1;H2\n'X';12\n'X';3\n");
    EXPECT_EQ(read("out.sapref"), "s1\ns3\n");
    // Registration happens in place(), so the entries follow the order of the two place() calls.
    EXPECT_EQ(registered(), (std::vector<std::string>{"out.docref application/docref R",
                                                      "out.sapref application/sapref R"}));
}

TEST_F(ReferenceFiles, WithVolumeFilesTheLinkFileIsRegisteredOnce)
{
    FileDescriptorList.VolumeFiles = true;
    fields(GlCommonSettings.outFileDocRefFields, {u"A"});
    auto file = printFile("out");
    for (const char16_t* value : {u"1", u"2"}) {
        auto doc = referenced("D");
        set(*doc, u"A", value);
        // The name and the value each carry a character that XML does not allow bare. The name
        // ends up in an attribute as K&#x3C; and the value in element text as v&amp;, and both
        // forms are checked below.
        doc->OutSelections[0].VolumeData.docRefVolVars.AddVarAsGLOBAL(StringC(u"K<"), StringC(u"v&"));
        doc->AddDocRef(*file);
    }
    ASSERT_TRUE(dynamic_cast<PlacedOutputStream*>(file->DocRefStream.get())->place());
    EXPECT_EQ(read("out.docref"), "1\n2\n");
    EXPECT_EQ(registered(), (std::vector<std::string>{"out_docref.vol application/vol R"}));
    // The file name is joined to path() without a slash, which works only because path() ends in
    // one; the doubled slash in read() and exists() does no harm.
    const std::string link = directory_.path() + "out_docref.vol";
    // With --noout xmllint prints nothing but errors, so its output serves as the failure text and
    // exit code 0 means the link file is well-formed.
    const auto lint = pdfcheck::run({"xmllint", "--noout", link});
    EXPECT_EQ(lint.exit_code, 0) << lint.output;
    const std::string text = read("out_docref.vol");
    EXPECT_NE(text.find("<FileLink>" + directory_.path() + "out.docref</FileLink>"), std::string::npos) << text;
    EXPECT_NE(text.find("<variable name=\"JZ_FileType\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<value>DOCREF</value>"), std::string::npos) << text;
    EXPECT_NE(text.find("\"JZ_Doc_K&#x3C;\""), std::string::npos) << text;
    EXPECT_NE(text.find("<value>v&amp;</value>"), std::string::npos) << text;
}

TEST_F(ReferenceFiles, ATakenNameIsKeptAndTheFileRegisteredOnlyOncePlaced)
{
    fields(GlCommonSettings.outFileDocRefFields, {u"A"});
    for (const bool volumeFiles : {false, true}) {
        SCOPED_TRACE(volumeFiles);
        // The second pass runs inside the same test, so the constructor's reset does not cover it;
        // the entry of the plain pass would still be there.
        SysLog.statistic.reset();
        FileDescriptorList.VolumeFiles = volumeFiles;
        const std::string base = volumeFiles ? "vol" : "plain";
        // The temporary stream closes at the end of the statement, so the text is on disk and the
        // final name taken before the document adds its line.
        std::ofstream(directory_.path() + "/" + base + ".docref") << "earlier run\n";
        auto file = printFile(base);
        auto doc = referenced("D");
        set(*doc, u"A", u"new");
        doc->AddDocRef(*file);
        // The name to register is not settled before place(): here it turns out to be
        // plain1.docref, not plain.docref.
        EXPECT_TRUE(registered().empty());
        ASSERT_TRUE(dynamic_cast<PlacedOutputStream*>(file->DocRefStream.get())->place());
        EXPECT_EQ(read(base + ".docref"), "earlier run\n");
        EXPECT_EQ(read(base + "1.docref"), "new\n");
        if (!volumeFiles) {
            EXPECT_EQ(registered(), (std::vector<std::string>{"plain1.docref application/docref R"}));
            continue;
        }
        // Only the reference file has to give way to the taken name. The link file's own name is
        // free and stays without a number, while its FileLink has to point to vol1.docref, the
        // name given at placing.
        EXPECT_EQ(registered(), (std::vector<std::string>{"vol_docref.vol application/vol R"}));
        const std::string link = read("vol_docref.vol");
        EXPECT_NE(link.find("<FileLink>" + directory_.path() + "vol1.docref</FileLink>"), std::string::npos)
            << link;
    }
}

TEST_F(ReferenceFiles, AFileThatCannotBeCreatedEndsTheRun)
{
    fields(GlCommonSettings.outFileDocRefFields, {u"A"});
    auto file = printFile("out");
    // A .part file already there makes the creation fail. It is neither overwritten nor removed,
    // which the last check confirms by its old text.
    std::ofstream(directory_.path() + "/out.docref.part") << "left over";
    auto doc = referenced("D");
    // The stream is opened inside AddDocRef, so the run ends there and not in printFile. The
    // message gives the final name, not the .part name that was in the way.
    catcher_.expectRunEnds([&] { doc->AddDocRef(*file); }, -4,
                           "the reference file '" + directory_.path() + "out.docref' cannot be created");
    EXPECT_EQ(read("out.docref.part"), "left over");
}

} // namespace

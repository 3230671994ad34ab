// The job description of an output file: the volume file the send-out writes with -VOL, and the
// same facts as the job namespace in the XMP of an output PDF.
#include "TicketTesting.h"

#include <regex>

#include "core/CommandOutput.h"
#include "inserter/MaterialC.h"
#include "outdoc/PaperTypeList.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Konsolidierung.h"

namespace {

// Fixture that keeps archive and temporary output inside the test's scratch directory. Its helpers
// turn the two job descriptions, the volume file and the RDF job data, into plain "name=value"
// text, so that one string comparison checks names, values and order together.
class VolumeFileTest : public TicketTest
{
  protected:
    VolumeFileTest()
    {
        // create_directory makes a single level, so the scratch directory itself must exist before
        // this body runs; the base class part is constructed first.
        std::filesystem::create_directory(directory_.path("archive"));
        std::filesystem::create_directory(directory_.path("tmp"));
        GlOutputInterface.archivePath = text(directory_.path("archive/"));
        GlOutputInterface.temporaryPath = text(directory_.path("tmp/"));
    }

    // The variables of a volume file, one "name=value" line each, in file order.
    static std::string variablesOf(const std::string& path)
    {
        const std::string xml = ScratchDirectory::read(path);
        // The value is either an empty element or an element with text. In the first case group 2
        // does not take part in the match and reads as an empty string, so both forms print as
        // "name=". Entities are not decoded: an escaped value shows up in the expected text as it
        // stands in the file.
        static const std::regex variable(R"re(<variable name="([^"]*)">\s*<value(?:/>|>([^<]*)</value>))re");
        std::string lines;
        // The iterator keeps positions into the text it searches, so the XML has to be a named
        // string that lives as long as the loop. A default-constructed iterator marks the end.
        for (std::sregex_iterator it(xml.begin(), xml.end(), variable), end; it != end; ++it)
            lines += (*it)[1].str() + "=" + (*it)[2].str() + "\n";
        return lines;
    }

    // Gives the text of the first link, undecoded. A missing link and an empty one both give "",
    // so a comparison with a non-empty path also proves that the link is there.
    static std::string fileLinkOf(const std::string& path)
    {
        const std::string xml = ScratchDirectory::read(path);
        std::smatch link;
        // The match refers into the searched string and is read after the search returns, hence
        // the local copy of the file.
        return std::regex_search(xml, link, std::regex("<FileLink>([^<]*)</FileLink>")) ? link[1].str() : "";
    }

    // Reads the entries that GenerateVOLasRDF leaves in the descriptor, not the XMP text. The
    // values are therefore unescaped here, unlike those from variablesOf.
    static std::string jobDataOf(const FileDescriptor& file)
    {
        std::string lines;
        for (int i = 0; i < file.RDFJobData.Size(); ++i)
            lines += utf8(file.RDFJobData[i].name) + "=" + utf8(file.RDFJobData[i].value) + "\n";
        return lines;
    }

    // Appends one paper entry. The tray is text, not a number, which lets a test pass a tray such
    // as "<1>".
    static void addPaper(FileDescriptor& file, const char16_t* tray, const char16_t* paper, int count)
    {
        // The list is optional and absent until the first paper is added; later calls append to
        // the same list.
        if (!file.PaperTypes)
            file.PaperTypes = makeOpaque(std::make_unique<PaperTypeList>());
        PaperType& entry = file.PaperTypes->AddNew();
        entry.Intray = StringC(tray);
        entry.Paper = StringC(paper);
        entry.Count = count;
    }
};

TEST_F(VolumeFileTest, AFileListsItsVariablesInOrderAndLinksItsFinalName)
{
    // The empty last argument is the extension: the volume file in the temporary directory is then
    // called just Job_Q7.
    FileDescriptor& file = addFile("Job_Q7", FileDescriptor::kCentralPrintFile, "");
    file.Directory = text(outPath());
    file.JobID = u"7";
    file.Printer = u"P1";
    file.NoPages = file.NoSheets = file.NoPagesOnlyDocs = file.NoSheetsOnlyDocs = 4;
    file.NoDocs = 2;
    file.Channel = 1;
    file.FileSerialNo = 1;
    file.SeriesContinued = 1;
    file.ShipmentPlanIDs.addID(u"SP1");
    file.ShipmentPlanIDs.addID(u"SP2");
    // The consolidator variables depend on this qualifier. The XML file in a later test sets
    // ExternalConsolidator without it and gets none of them.
    file.ProcessQualifier = u"PQ";
    file.ExternalConsolidator = true;
    file.CollectorID = u"C9";
    file.SimplexJob = true;
    file.EnvelopeMaterials = makeOpaque(std::make_unique<MaterialsC>());
    file.EnvelopeMaterials->AddNew().No = 2; // no id, description or tray: only its number
    file.LetterMaterials = makeOpaque(std::make_unique<MaterialTypsC>());
    // A material yields one line for each fact it has: this sheet gives ID, TRAY and NO, while the
    // envelope above gives only NO.
    MaterialC& sheet = file.LetterMaterials->sheets.AddNew();
    sheet.MaterialID = u"S1";
    sheet.Tray = u"2";
    sheet.No = 4;
    // The entries are added out of tray order on purpose. The expected list has trays 1, 2 and 3
    // as A, A and B, sums the counts per paper (A is 1 + 1 = 2, B is 1) and joins the papers as
    // "A,B". The tray "<1>" leaves no trace: neither its paper C nor its count 5 appears.
    addPaper(file, u"3", u"B", 1);
    addPaper(file, u"2", u"A", 1);
    addPaper(file, u"<1>", u"C", 5);
    addPaper(file, u"1", u"A", 1);
    // Two variables of one name are both kept, in the order they were added. The second one's
    // markup characters must come out escaped.
    file.VolumeData.AddVarAsFIELD(u"X", u"x1");
    file.VolumeData.AddVarAsFIELD(u"X", u"a<b&c");

    // This directory is not created by the test: the volume file itself goes to the temporary
    // path, and the target shows up in the link.
    StringC target = text("/final/");
    file.WriteVOLFile(target);
    const std::string path = directory_.path("tmp/Job_Q7");
    EXPECT_EQ(xmllintComplaint(path), "");
    EXPECT_EQ(utf8(file.VolumeFileName), "Job_Q7");
    EXPECT_EQ(fileLinkOf(path), "/final/Job_Q7.pdf") << "an empty extension links the name with .pdf";
    // The whole text is compared, so a renamed, moved, added or dropped variable fails here. The
    // spelling JZ_OuputType is part of the expected output, as is the zero for the channel 2
    // series count.
    EXPECT_EQ(variablesOf(path), "JZ_Printer=P1\n"
                                 "JZ_JobID=7\n"
                                 "NumberPages=4\n"
                                 "JZ_No_Pages=4\n"
                                 "JZ_No_Sheets=4\n"
                                 "JZ_No_Pages_OnlyDocs=4\n"
                                 "JZ_No_Sheets_OnlyDocs=4\n"
                                 "JZ_No_Docs=2\n"
                                 "JZ_Channel=1\n"
                                 "JZ_FileSerialCount=1\n"
                                 "NO_CHANNEL1FILESINSERIES=1\n"
                                 "NO_CHANNEL2FILESINSERIES=0\n"
                                 "JZ_VersandplanIDs=SP1,SP2\n"
                                 "JZ_ProcessQualifier=PQ\n"
                                 "JZ_SimplexJob=1\n"
                                 "JZ_ExternerKonsolidierer=1\n"
                                 "JZ_SammlerID=C9\n"
                                 "JZ_FileType=CENTRAL\n"
                                 "JZ_OuputType=PDF\n"
                                 "JZ_Envelope1_NO=2\n"
                                 "JZ_Material1_ID=S1\n"
                                 "JZ_Material1_TRAY=2\n"
                                 "JZ_Material1_NO=4\n"
                                 "JZ_PaperTray_1=A\n"
                                 "JZ_PaperTray_2=A\n"
                                 "JZ_PaperTray_3=B\n"
                                 "JZ_PaperType_A=2\n"
                                 "JZ_PaperType_B=1\n"
                                 "JZ_PaperTypes=A,B\n"
                                 "JZ_Doc_X=x1\n"
                                 "JZ_Doc_X=a&lt;b&amp;c\n");
}

// Names in bytes that are no UTF-8 are linked by their bytes, each written as %XX: XML has no
// character for such a byte.
TEST_F(VolumeFileTest, NamesInBytesAreLinkedByTheirBytes)
{
    FileDescriptor& file = addFile("Job", FileDescriptor::kCentralPrintFile);
    // A byte that is no UTF-8 is held as the code unit 0xDC00 plus the byte: 0xDCE4 stands for
    // 0xE4. The file is then created under the raw byte, and the link writes it as %E4. The escape
    // ends before "r" because that is no hex digit.
    file.FileName = StringC(u"M\xDCE4rz_Q7");
    // This name is given as a full path. Its slashes stay as they are and just the byte is
    // rewritten.
    file.Channel2FileName = StringC(u"/out/M\xDCE4rz_C2.pdf");
    StringC target = text("/final/");
    file.WriteVOLFile(target);
    const std::string path = directory_.path("tmp/M\xE4rz_Q7");
    EXPECT_EQ(xmllintComplaint(path), "");
    EXPECT_EQ(fileLinkOf(path), "/final/M%E4rz_Q7.pdf");
    const std::string variables = variablesOf(path);
    EXPECT_NE(variables.find("JZ_Channel2FileLink=/out/M%E4rz_C2.pdf\n"), std::string::npos) << variables;
}

TEST_F(VolumeFileTest, TheJobDescriptionCarriesEveryCounterAndTypesOtherKindsCentral)
{
    // The same descriptor is described twice, and the two forms differ. The volume file leaves out
    // the empty printer and the zero counters apart from NumberPages, and types the file
    // XMLOUTPUT. The job data lists the printer and the counters even when empty or zero, and
    // types the file CENTRAL.
    FileDescriptor& xml = addFile("XML", FileDescriptor::kXMLOutputFile, ".xml");
    xml.Directory = text(directory_.path("tmp/"));
    xml.JobID = u"8";
    // With channel -1 neither description has a channel line.
    xml.Channel = -1;
    xml.ContainerType = FileDescriptor::kXMLContainer;
    xml.ExternalConsolidator = true; // without a process qualifier: no consolidator variables
    // A name with a space and a value with markup take three forms: the volume file keeps the name
    // and escapes the value, the job data keeps both as given, and the XMP turns the name into
    // Doc_A_B and escapes the value.
    xml.VolumeData.AddVarAsFIELD(u"A B", u"<1>");
    StringC target = text("/a/");
    xml.WriteVOLFile(target);
    EXPECT_EQ(variablesOf(directory_.path("tmp/XML")),
              "JZ_JobID=8\nNumberPages=0\nJZ_FileType=XMLOUTPUT\nJZ_OuputType=XML\nJZ_Doc_A B=&lt;1&gt;\n");

    StringC xmp;
    // One call gives two results, the XMP packet in the argument and the entries in RDFJobData;
    // both are checked.
    xml.GenerateVOLasRDF(xmp);
    EXPECT_EQ(jobDataOf(xml),
              "Printer=\nJobID=8\nNo_FillPages=0\nNo_Pages=0\nNo_Sheets=0\nNo_Pages_Fill=0\n"
              "No_Sheets_Fill=0\nNo_Pages_OnlyDocs=0\nNo_Sheets_OnlyDocs=0\n"
              "No_Pages_Fill_OnlyDocs=0\nNo_Sheets_Fill_OnlyDocs=0\nNo_Docs=0\nFileType=CENTRAL\n"
              "Doc_A B=<1>\n");
    // From here on the local hides the helper function text(), so calls of the helper have to
    // stand above this line.
    const std::string text = utf8(xmp);
    EXPECT_NE(text.find("/kvDoc/job/1.0/"), std::string::npos) << text;
    EXPECT_NE(text.find("job conclusion and description by kestrovane"), std::string::npos) << text;
    EXPECT_NE(text.find("<kvJob:JobID>8</kvJob:JobID>"), std::string::npos) << text;
    // A name that is no XML name and a value with markup keep the packet well-formed.
    EXPECT_NE(text.find("<kvJob:Doc_A_B>&lt;1&gt;</kvJob:Doc_A_B>"), std::string::npos) << text;
}

TEST_F(VolumeFileTest, AVolumeFileNotPlacedGoesWithTheRunAndOneNotWrittenEndsIt)
{
    FileDescriptor& file = addFile("Job", FileDescriptor::kCentralPrintFile);
    StringC target = text(outPath());
    file.WriteVOLFile(target);
    // Without this check the one after the cleanup would also pass if no volume file had ever been
    // written.
    ASSERT_TRUE(std::filesystem::exists(directory_.path("tmp/Job")));
    endFailedRunsOutputFiles();
    EXPECT_FALSE(std::filesystem::exists(directory_.path("tmp/Job")))
        << "a run ending here leaves no volume file";

    // The directory is not created, so the volume file cannot be opened. The descriptor from above
    // is simply used again.
    GlOutputInterface.temporaryPath = text(directory_.path("missing/"));
    expectRunEnds([&] { file.WriteVOLFile(target); }, -8001,
                  "error creating XML file '" + directory_.path("missing/Job") + "'");
}

// A print file without extension keeps its data: the volume file is never written beside it.
TEST_F(VolumeFileTest, APrintFileWithoutExtensionKeepsItsData)
{
    FileDescriptorList.VolumeFiles = true;
    FileDescriptor& file = addFile("Bare", FileDescriptor::kCentralPrintFile, "");
    file.Directory = text(outPath());
    // The data lies in the output directory under the bare name. A volume file has that same bare
    // name until it is placed, as tmp/Job above shows, so writing it in this directory would
    // overwrite the data.
    directory_.write("out/Bare", "data of Bare");
    FileDescriptorList.SendOut();
    EXPECT_EQ(ScratchDirectory::read(outPath("Bare")), "data of Bare");
    EXPECT_EQ(fileLinkOf(outPath("Bare.vol")), outPath("Bare.pdf"));
}

// The consolidation that holds a statement of the file, and the file's consolidator, are named
// from the postage configuration; an unknown consolidator or statement adds nothing.
TEST_F(VolumeFileTest, TheConsolidationAndTheConsolidatorAreLookedUp)
{
    // The postage configuration is global, so it is emptied first: a lookup must find just what
    // this test adds.
    GlKonsolidierungen.reset();
    GlKonsolVertragspartner.Flush();
    Konsolidierung& consolidation = GlKonsolidierungen.AddNew();
    // These three fields make up the expected KAID, joined by hyphens: K, BZA and 17 give
    // K-BZA-17.
    consolidation.KonsolidiererKundenNr = u"K";
    consolidation.Vertragstyp = u"BZA";
    consolidation.Nummer = u"17";
    consolidation.Produkte.AddNew().Vorkommen.AddNew().EAID = u"E2";
    KonsolidiererC& consolidator = GlKonsolVertragspartner.AddNew();
    consolidator.KonsolidiererID = u"KON1";
    consolidator.Name = u"Sammler GmbH";
    consolidator.Adresse.Firma = u"Sammler GmbH";
    consolidator.Adresse.PLZ = u"10115";
    consolidator.Adresse.Ort = u"Berlin";

    FileDescriptor& file = addFile("Job", FileDescriptor::kCentralPrintFile);
    file.JobID = u"9";
    file.Channel = -1;
    // E1 belongs to no consolidation and E2 to the one above. Both are listed in EAIDs, and the
    // consolidation must be found although the first statement does not lead to it.
    file.StatementIDs.addID(u"E1");
    file.StatementIDs.addID(u"E2");
    file.ProcessQualifier = u"PQ";
    file.ConsolidatorID = u"KON1";
    StringC xmp;
    file.GenerateVOLasRDF(xmp);
    const std::string data = jobDataOf(file);
    EXPECT_NE(data.find("EAIDs=E1,E2\nKAID=K-BZA-17\nProcessQualifier=PQ\n"), std::string::npos) << data;
    // The address text is taken from asString itself, so its layout is not fixed here. The
    // trailing FileType fixes the position of the two consolidator entries.
    EXPECT_NE(data.find("KonsolidiererAdresse=" + utf8(consolidator.Adresse.asString(true)) +
                        "\nKonsolidiererName=Sammler GmbH\nFileType"),
              std::string::npos)
        << data;

    // Emptied so that what is found below can only come from the second call.
    file.RDFJobData.Flush();
    file.StatementIDs = NumberSetC();
    file.StatementIDs.addID(u"E3");
    file.ConsolidatorID = u"kon1"; // ids are compared exactly
    file.GenerateVOLasRDF(xmp);
    const std::string unknown = jobDataOf(file);
    EXPECT_NE(unknown.find("EAIDs=E3\n"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.find("KAID"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.find("KonsolidiererAdresse"), std::string::npos) << unknown;
    // A failed EXPECT does not leave the test, so this cleanup is still reached and later tests do
    // not meet these entries.
    GlKonsolidierungen.reset();
    GlKonsolVertragspartner.Flush();
}

// With -VOL every delivered file is listed through its volume file, which names the data file
// under its final name, also when the move numbered it.
TEST_F(VolumeFileTest, SendOutListsVolumeFilesThatLinkTheFinalNames)
{
    FileDescriptorList.VolumeFiles = true;
    FileDescriptor& central = addFile("Cen", FileDescriptor::kCentralPrintFile, ".pdf");
    central.Directory = text(outPath());
    central.NoDocs = 2;
    central.NoPages = 3;
    // The central file already lies at its final place, whereas the archive file below still lies
    // in the temporary directory under its bare name and has to be moved.
    directory_.write("out/Cen.pdf", "data of Cen");
    // This file takes the name Arc.pdf in the archive, so the moved file becomes Arc1.pdf, and its
    // volume file follows as Arc1.vol.
    directory_.write("archive/Arc.pdf", "older");
    FileDescriptor& archive = addFile("Arc", FileDescriptor::kArchiveFile, ".pdf");
    archive.Directory = text(directory_.path("tmp/"));
    directory_.write("tmp/Arc", "data of Arc");

    FileDescriptorList.SendOut();
    // The list names the volume files instead of the data files, and the last letter tells the
    // central file (O) from the archive file (I).
    EXPECT_EQ(registered(), "Cen.vol application/vol O\nArc1.vol application/vol I\n");
    // The archive file's data goes to the archive directory but its volume file goes here, beside
    // that of the central file.
    EXPECT_EQ(outEntries(), (std::vector<std::string>{"Arc1.vol", "Cen.pdf", "Cen.vol"}));
    // Empty because the archive data and both volume files have been moved out.
    EXPECT_EQ(ScratchDirectory::entriesOf(directory_.path("tmp")), std::vector<std::string>{});
    EXPECT_EQ(fileLinkOf(outPath("Cen.vol")), outPath("Cen.pdf"));
    EXPECT_EQ(fileLinkOf(outPath("Arc1.vol")), directory_.path("archive/Arc1.pdf"));
    EXPECT_EQ(ScratchDirectory::read(directory_.path("archive/Arc1.pdf")), "data of Arc");
    for (const char* name : {"Cen.vol", "Arc1.vol"})
        EXPECT_EQ(xmllintComplaint(outPath(name)), "") << name;
}

} // namespace

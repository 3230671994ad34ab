// The design registry and the XDP reader: the search along the design search list, the extension
// table and the sniffed file types, designs read once, failures remembered, names from document
// data kept inside the search list; the xfa instruction, locale sets and document variables of an
// XDP package; pages and subforms by name, page and subform references and the control files'
// sub-form resolver.
#include "document/DesignRegistry.h"
#include "app/DesignRegistryAdapter.h"
#include "app/RunServiceRegistry.h"
#include "config/DesignSubformResolver.h"
#include "config/OutputInterfaceC.h"
#include "config/Position.h"
#include "config/PositionLink.h"
#include "core/HashListT.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "core/XML_Bit.h"
#include "statements/ILocales.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageRef.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_SubformResolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what the reader hands the locale table, and when it asks for the default locale.
class RecordingLocales : public ILocales
{
  public:
    int GetLanguage() const override { return 0; }
    // The call is recorded as well as answered, so a test can see whether the default was asked
    // for before or after the locale sets arrived.
    StringC GetDefaultLocale() const override
    {
        events.push_back("default");
        return StringC(u"en_US");
    }
    void set(XML_Bit& localeSet) override
    {
        events.push_back("set " + localeSet.attributes.Find(u"id").toStdUtf8String());
    }
    void read(ILineReader&) override {}
    const ILocale& findLocale(const StringC&) const override
    {
        // Reading a design is not expected to look up a locale. If it did, the exception would
        // fail the test instead of letting an invented locale pass.
        throw std::logic_error("no locales in this test");
    }
    void setLanguageGER() override {}
    void setLanguageENG() override {}

    // Mutable because GetDefaultLocale() is const and still has to add its entry.
    mutable std::vector<std::string> events;
};

// The parts go in document order: the instruction stands before the root element and
// beforeTemplate inside the root ahead of the template. That lets a test place locale sets where
// the reader meets them first.
std::string xdpText(const std::string& templateBody, const std::string& beforeTemplate = "",
                    const std::string& instruction = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + instruction +
           "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">\n" + beforeTemplate +
           "<template xmlns=\"http://www.xfa.org/schema/xfa-template/2.8/\">" + templateBody +
           "</template></xdp:xdp>\n";
}

// A design with two pages and a few subforms.
const std::string kFormBody = R"(<subform name="form1">
    <pageSet><pageArea name="Page1" id="p1"/><pageArea name="JFMAIN3"/><pageArea name="3"/>
      <pageArea name="Page1"/></pageSet>
    <subform name="header" h="1in"/><subform name="body" h="2cm"/><subform name="A"/><subform name="B"/>
  </subform>)";

class DesignRegistry : public ::testing::Test
{
  protected:
    DesignRegistry() : catcher_(dir_) {}

    void SetUp() override
    {
        // The output interface and the design list are globals, so they are emptied before each
        // test as well as after it. Indexes such as 0 for the first design hold only because of
        // this.
        GlOutputInterface.reset();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir_.path()));
        GlXDesign_FormFileList.reset();
        previous_locales_ = pGlLocales;
        pGlLocales = &locales_;
        catcher_.logToFile();
    }
    void TearDown() override
    {
        // The global pointer leads to a member of this fixture, so it has to be put back before
        // the fixture is destroyed.
        pGlLocales = previous_locales_;
        GlXDesign_FormFileList.reset();
        GlOutputInterface.reset();
        // A resolver left registered would break the test that expects a position to find no
        // design before registration.
        RegisterDesignSubformResolver(nullptr);
    }

    std::string path(const std::string& name) const { return dir_.path(name); }
    std::string write(const std::string& name, const std::string& content) const
    {
        // Names such as "second/sub/inner.xdp" need their directories first, so the parents are
        // created on the way.
        std::filesystem::create_directories(std::filesystem::path(dir_.path(name)).parent_path());
        return dir_.write(name, content);
    }
    // Looks a name up; the error text lands in `error`.
    int find(const std::string& name, XDesign_NameOrigin origin = XDesign_NameOrigin::Operator)
    {
        StringC text = StringC::fromUtf8String(name);
        // The text is cleared first, so error() shows what this look-up wrote and an empty text
        // means that it wrote nothing.
        error_.flush();
        return GlXDesign_FormFileList.FindAndLoadFile(text, error_, origin);
    }
    std::string error() const { return error_.toStdUtf8String(); }
    std::string designPath(int index) const { return GlXDesign_FormFileList[index].path.toStdUtf8String(); }

    // Runs `action`, which must end the run with `code`; returns the final message.
    template <class Action> std::string endOf(Action&& action, int code)
    {
        // Ending the run arrives here as a RunEnded exception, which lets the test go on
        // afterwards. If the action returns normally, the failure is recorded and the message is
        // still returned. Other exceptions pass through.
        try {
            action();
            ADD_FAILURE() << "the run did not end";
        } catch (const RunEnded& ended) {
            EXPECT_EQ(ended.code, code);
        }
        return catcher_.finalMessage();
    }

    // Members are built in the order of declaration, and catcher_ is constructed from dir_, so
    // dir_ has to stay above it.
    ScratchDirectory dir_;
    RunEndCatcher catcher_;
    RecordingLocales locales_;
    ILocales* previous_locales_ = nullptr;
    StringC error_;
};

TEST_F(DesignRegistry, AnXdpWinsByTableOrderAndLaterLookUpsAnswerFromMemory)
{
    write("invoice.xdp", xdpText(kFormBody));
    write("invoice.pdf", "%PDF-1.4\n");
    const int index = find("invoice");
    ASSERT_EQ(index, 0) << error();
    EXPECT_EQ(designPath(0), path("invoice.xdp"));
    EXPECT_EQ(GlXDesign_FormFileList[0].kind, XDesign_KindXDP);
    // With the file gone, an answer of 0 can come only from the loaded design. The .pdf still lies
    // there, so a new search by table would find a different file.
    std::filesystem::remove(path("invoice.xdp"));
    EXPECT_EQ(find("invoice"), 0);
    EXPECT_EQ(find("invoice.xdp"), 0);
    EXPECT_EQ(find("invoice.mdf"), 0);
    EXPECT_EQ(GlXDesign_FormFileList.count(), 1);
    const std::string log = catcher_.log();
    EXPECT_NE(log.find("loading design file '" + path("invoice.xdp") + "'"), std::string::npos) << log;
    // The second search starts one character after the first hit, so it finds a second loading
    // message if there is one.
    EXPECT_EQ(log.find("loading design file", log.find("loading design file") + 1), std::string::npos)
        << "read once";
}

TEST_F(DesignRegistry, ALoadedDesignAndItsSubformsAnswerWithoutItsFile)
{
    write("invoice.xdp", xdpText(kFormBody));
    ASSERT_EQ(find("invoice"), 0) << error();
    std::filesystem::remove(path("invoice.xdp"));
    // Both names are made anew in each round because getSubform() changes the name it is given:
    // body comes back as BODY. The many rounds show that repeated look-ups add no entries.
    for (int i = 0; i < 10000; ++i) {
        StringC design(u"invoice");
        StringC subform(u"body");
        ASSERT_EQ(GlXDesign_FormFileList.FindAndLoadFile(design, error_), 0);
        ASSERT_NE(GlXDesign_FormFileList.getSubform(design, subform, false), XDesign_EmptySubform());
    }
    EXPECT_EQ(GlXDesign_FormFileList.count(), 1);
}

TEST_F(DesignRegistry, NamesFindTheirFilesByTheExtensionTableAndTheFirstLine)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> files;
        std::string name;
        std::string found; // the design's file, when it loads
        std::string error; // else the error text; "@" stands for the case's directory
        std::string tried = ""; // a file read as an image that is none: it fails without a text
    };
    const std::string xdp = xdpText(kFormBody);
    // Letter case matters in the extension: invoice.MDF leads to invoice.xdp, but invoice.Mdf has
    // no known type and invoice.Xdp is not found from the bare name. A file without an extension
    // is judged by its content: the logo that starts with %PDF is passed over for logo.png, while
    // the logo holding an XDP package is loaded under its own name.
    const Case cases[] = {
        {{{"invoice.xdp", xdp}}, "invoice.MDF", "invoice.xdp", ""},
        {{{"invoice.Mdf", xdp}},
         "invoice.Mdf",
         "",
         "unable to determine file type of design file '@invoice.Mdf'"},
        {{{"invoice.Xdp", xdp}}, "invoice", "", "can not find a design file for file name 'invoice'"},
        {{{"logo", "%PDF-1.4"}, {"logo.png", "png"}}, "logo", "", "", "logo.png"},
        {{{"logo", xdp}}, "logo", "logo", ""},
        {{{"logo", "<?xml\n<xfa/>"}}, "logo", "", "", "logo"},
        {{{"form.xft", "<xfa/>"}}, "form", "", "", "form.xft"},
        {{{"scan.TIF", "II*"}}, "scan.TIF", "", "", "scan.TIF"},
        {{{"scan.tiff", "II*"}}, "scan", "", "", "scan.tiff"},
        {{{"pic.J2K", "x"}}, "pic", "", "", "pic.J2K"},
        {{}, "", "", "design file name is empty"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " #" + std::to_string(n));
        // Every case gets its own directory, and below it becomes the single search entry, so
        // files of earlier cases cannot answer for this one.
        const std::string folder = "case" + std::to_string(n++) + "/";
        for (const auto& [name, content] : c.files)
            write(folder + name, content);
        GlXDesign_FormFileList.reset();
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(path(folder)));
        const int index = find(c.name);
        if (!c.found.empty()) {
            ASSERT_GE(index, 0) << error();
            EXPECT_EQ(designPath(index), path(folder + c.found));
            continue;
        }
        EXPECT_EQ(index, -1);
        // These cases leave no error text, so the log is the one place that shows which file was
        // chosen before reading it failed.
        if (!c.tried.empty()) {
            EXPECT_NE(catcher_.log().find("loading design file '" + path(folder + c.tried) + "'"), std::string::npos);
        }
        std::string expected = c.error;
        // The folder name carries its slash, so '@invoice.Mdf' becomes the full path of
        // invoice.Mdf in the case's directory.
        if (const std::size_t at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, path(folder));
        EXPECT_EQ(error(), expected);
    }
}

TEST_F(DesignRegistry, TheSearchListIsTriedInOrderAndANameWithADirectoryOnlyAsPassed)
{
    // Creates the first directory without a design in it, so the search has to go on to the second
    // entry.
    write("first/.keep", "");
    write("second/letter.xdp", xdpText(kFormBody));
    write("second/sub/inner.xdp", xdpText(kFormBody));
    GlOutputInterface.searchPaths.Flush();
    GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(path("first/")));
    // This entry has no slash at the end and the one before it has, so the path expected below
    // also shows that the join adds a slash where it is lacking.
    GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(path("second")));
    const int letter = find("letter");
    ASSERT_EQ(letter, 0) << error();
    EXPECT_EQ(designPath(letter), path("second/letter.xdp"));
    EXPECT_NE(catcher_.log().find("loading design file '" + path("second/letter.xdp") + "'"),
              std::string::npos);

    EXPECT_EQ(find("sub/inner"), -1) << "never joined to a search list entry";
    EXPECT_EQ(error(), "can not find a design file for file name 'sub/inner'");
    const int inner = find("second/sub/inner"); // relative to the working directory
    ASSERT_GE(inner, 0) << error();
    EXPECT_EQ(designPath(inner), "second/sub/inner.xdp");

    // The letter design is already loaded at this point. The look-up still fails, so designs in
    // memory are reached through the search list and not around it.
    GlOutputInterface.searchPaths.Flush();
    EXPECT_EQ(find("letter.xdp"), -1) << "an empty search list finds nothing";
    EXPECT_EQ(error(), "can not find a design file for file name 'letter.xdp'");
}

TEST_F(DesignRegistry, ADesignWhoseReaderFailedAnswersAtOnceWithTheSameText)
{
    write("broken.xdp", "<?xml version=\"1.0\"?><notxdp/>");
    write("legacy.xft", "<xfa/>");
    for (const char* name : {"broken", "legacy"}) {
        SCOPED_TRACE(name);
        // Starts each name with an empty list, so that the count of 1 and the entry at index 0
        // belong to this name.
        GlXDesign_FormFileList.reset();
        EXPECT_EQ(find(name), -1);
        const std::string first = error();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(find(name), -1);
            EXPECT_EQ(error(), first);
        }
        EXPECT_EQ(GlXDesign_FormFileList.count(), 1) << "no entry per look-up";
        EXPECT_TRUE(GlXDesign_FormFileList[0].path.is_null()) << "the failed entry is never handed out";
    }
}

TEST_F(DesignRegistry, DesignNamesFromDocumentDataStayInsideTheSearchList)
{
    // parent_path() is used to drop the slash at the end of the directory's path, and filename()
    // then gives the directory's own name. "../" plus that name leads back to the existing
    // letter.xdp, so the refusal cannot be explained by a missing file.
    const std::string folder = std::filesystem::path(dir_.path()).parent_path().filename().string();
    write("letter.xdp", xdpText(kFormBody));
    for (const std::string& name : {"../" + folder + "/letter", std::string("/etc/passwd"),
                                    std::string("a/../../x"), std::string("..\\x"), std::string("..")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(find(name, XDesign_NameOrigin::DocumentData), -1);
        EXPECT_EQ(error(),
                  "design file name '" + name + "' from document data is outside the design search paths");
    }
    EXPECT_EQ(GlXDesign_FormFileList.count(), 0);
    EXPECT_EQ(find("letter", XDesign_NameOrigin::DocumentData), 0);
    // The operator's names are taken as written.
    EXPECT_EQ(find("../" + folder + "/letter"), 1) << error();

    SysLog.setLanguageGER();
    EXPECT_EQ(find("/x", XDesign_NameOrigin::DocumentData), -1);
    EXPECT_EQ(error(),
              "Der Design-Dateiname '/x' aus den Dokumentdaten liegt ausserhalb der Design-Suchpfade");
}

TEST_F(DesignRegistry, AnXdpFileThatCannotBeParsedEndsTheRun)
{
    write("bad.xdp", "<?xml version=\"1.0\"?><xdp:xdp><template>");
    const std::string message = endOf([&] { find("bad"); }, -3000);
    // The message has to begin with these four characters and be longer than that, which leaves
    // the parser's wording free to differ.
    EXPECT_EQ(message.rfind("XDP ", 0), 0u) << message;
    EXPECT_GT(message.size(), 4u) << "with the parser's message";
    // A caller that goes on does not get the half-read design.
    EXPECT_EQ(find("bad"), -1);
}

TEST_F(DesignRegistry, AnXdpPackageWithoutItsPartsIsNoDesign)
{
    // The first package is empty but for blanks, the second has no template, and the third has one
    // but writes its root without the xdp prefix. All three can be parsed, so they give -1 and do
    // not end the run.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?><xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">\n  </xdp:xdp>",
        "<?xml version=\"1.0\"?><xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><config/></xdp:xdp>",
        "<?xml version=\"1.0\"?><xdp xmlns=\"http://ns.adobe.com/xdp/\"><template/></xdp>",
    };
    int n = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::string name = "empty" + std::to_string(n++);
        write(name + ".xdp", text);
        EXPECT_EQ(find(name), -1);
        EXPECT_EQ(error(), "");
    }
}

TEST_F(DesignRegistry, TheXdpReaderTakesTheInstructionLocaleSetsAndDocumentVariables)
{
    // Of the three texts two become variables: cust.no turns into DOCVAR_CUST_NO and Region into
    // DOCVAR_REGION. The empty one gives no variable, though its point is still replaced by an
    // underscore. The blank inside the quoted generator cuts it to Designer.
    write(
        "letter.xdp",
        xdpText(R"(<subform name="form1"><desc><text name="cust.no">4711</text><text name="empty.one"></text>
                     <text name="Region">Nord</text></desc></subform>)",
                R"(<localeSet id="one"/><config/><localeSet id="two"/>)",
                R"(<?xfa generator="Designer 6.5" APIVersion="2.8.9"?>)"));
    ASSERT_EQ(find("letter"), 0) << error();
    const XDesign_FormFile& design = GlXDesign_FormFileList[0];
    EXPECT_EQ(locales_.events, (std::vector<std::string>{"set one", "set two", "default"}))
        << "locale sets reach the table before the template is read";
    EXPECT_EQ(design.xfaTemplate.locale, StringC(u"en_US"));
    EXPECT_EQ(design.generator, StringC(u"Designer")) << "split at blanks first, quotes removed";
    EXPECT_EQ(design.apiVersion, StringC(u"2.8.9"));
    ASSERT_EQ(design.documentVariables.count(), 2);
    EXPECT_EQ(design.documentVariables[0].name, StringC(u"DOCVAR_CUST_NO"));
    EXPECT_EQ(design.documentVariables[0].value, StringC(u"4711"));
    EXPECT_EQ(design.documentVariables[1].name, StringC(u"DOCVAR_REGION"));
    const XDesign_Desc& desc = design.xfaTemplate.children[0].getAsPageSubform()->descs[0];
    EXPECT_EQ(desc.texts[0].name, StringC(u"CUST_NO"));
    EXPECT_EQ(desc.texts[1].name, StringC(u"empty_one")) << "no variable, so not upper-cased";

    // Without the instruction and without a desc the reader has to leave these members empty, and
    // nothing may carry over from the letter read before.
    write("plain.xdp", xdpText("<subform/>"));
    const int plain = find("plain");
    ASSERT_GE(plain, 0);
    EXPECT_TRUE(GlXDesign_FormFileList[plain].generator.is_null());
    EXPECT_TRUE(GlXDesign_FormFileList[plain].documentVariables.count() == 0);
}

TEST_F(DesignRegistry, PagesAreFoundByConvertedUpperCaseNames)
{
    write("main.xdp", xdpText(kFormBody));
    write(
        "other.xdp",
        xdpText(
            R"(<subform name="o"><pageSet><pageArea name="P1"/><pageArea name="jfmain"/></pageSet></subform>)"));
    StringC design(u"main");
    struct Case
    {
        const char16_t* page;
        const char* file;
        int pageIndex; // among the design's page links
        // The page name after the call, since getPage() may rewrite the string it is given.
        const char16_t* after;
    };
    // The links of main.xdp follow its page areas: Page1 is 0, JFMAIN3 is 1, the page named 3 is 2
    // and the second Page1 is 3. So 3 gives index 1, as $3 is tried first. In other.xdp the page
    // jfmain is filed as $1, which is why page 1 of that design is index 1.
    const Case cases[] = {
        {u"page1", "main.xdp", 0, u"PAGE1"},
        // The legacy page JFMAIN3 is filed as $3 and found before the page area named 3.
        {u"3", "main.xdp", 1, u"3"},
        {u"other| P1 ", "other.xdp", 0, u"other| P1 "},
        // A name with a point names a design file and means its page 1.
        {u"other.xdp", "other.xdp", 1, u"other.xdp|1"},
    };
    for (const Case& c : cases) {
        StringC page(c.page);
        SCOPED_TRACE(page.toStdUtf8String());
        XDesign_PageSubform* found = GlXDesign_FormFileList.getPage(design, page);
        const int index = find(c.file);
        ASSERT_GE(index, 0);
        // Pointers are compared, not names, because main.xdp holds two pages called Page1 and a
        // name could not tell them apart.
        EXPECT_EQ(found, GlXDesign_FormFileList[index].pageLinks[c.pageIndex].get());
        EXPECT_EQ(page, StringC(c.after));
    }
    EXPECT_EQ(endOf(
                  [&] {
                      StringC page(u"nope");
                      GlXDesign_FormFileList.getPage(design, page);
                  },
                  -3303),
              "error determining page - page 'NOPE' isn't part of design file '" + path("main.xdp") + "'");
    EXPECT_EQ(
        endOf(
            [&] {
                StringC missing(u"missing");
                StringC page(u"p");
                GlXDesign_FormFileList.getPage(missing, page);
            },
            -3303),
        "error determining page 'p' in file 'missing' 'can not find a design file for file name 'missing''");
}

TEST_F(DesignRegistry, SubformsAreFoundOrTheEmptySubformWhenTolerant)
{
    write("main.xdp", xdpText(kFormBody));
    StringC design(u"main");
    StringC body(u"body");
    XDesign_PageSubform* found = GlXDesign_FormFileList.getSubform(design, body, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, StringC(u"body"));
    // The caller's string is converted to upper case in place, while the subform keeps its name as
    // written in the design.
    EXPECT_EQ(body, StringC(u"BODY"));

    StringC missing(u"missing");
    EXPECT_EQ(GlXDesign_FormFileList.getSubform(design, missing, true), XDesign_EmptySubform());
    // The part before '|' names the design to search in place of main, so here it is the design
    // and not the subform that is missing.
    StringC elsewhere(u"nofile|x");
    EXPECT_EQ(GlXDesign_FormFileList.getSubform(design, elsewhere, true), XDesign_EmptySubform());
    EXPECT_EQ(XDesign_EmptySubform()->children.count(), 0);

    EXPECT_EQ(endOf(
                  [&] {
                      StringC name(u"missing");
                      GlXDesign_FormFileList.getSubform(design, name, false);
                  },
                  -3303),
              "error determining subform - subform 'MISSING' isn't part of design file '" + path("main.xdp") +
                  "'");
    EXPECT_EQ(endOf(
                  [&] {
                      StringC name(u"nofile|x");
                      GlXDesign_FormFileList.getSubform(design, name, false);
                  },
                  -3303),
              "error determining subform 'nofile|x' 'can not find a design file for file name 'nofile''");
    // The registry hands its tolerance on to the design it found; a design asked for a subform of a
    // design named before '|' is tolerant only of a design that cannot be found.
    StringC named(u"main|nothere");
    // Asked through the registry, the tolerant call gives the empty subform. Asked directly of
    // design 0 with the same name and the same flag, it ends the run, since main is found and only
    // the subform is lacking.
    EXPECT_EQ(GlXDesign_FormFileList.getSubform(design, named, true), XDesign_EmptySubform());
    EXPECT_EQ(endOf(
                  [&] {
                      StringC name(u"main|nothere");
                      GlXDesign_FormFileList[0].getSubform(name, true);
                  },
                  -3303),
              "error determining subform - subform 'NOTHERE' isn't part of design file '" + path("main.xdp") +
                  "'");
}

TEST_F(DesignRegistry, TheEmptyDesignFindsOnlySubformsOfNamedDesigns)
{
    write("main.xdp", xdpText(kFormBody));
    StringC named(u"main|body");
    // The empty design has no subforms of its own, but a name with '|' leads to main.xdp through
    // the registry, which loads it here for the first time.
    XDesign_PageSubform* body = EmptyFormFile.getSubform(named, false);
    EXPECT_EQ(body->name, StringC(u"body"));
    StringC plain(u"body");
    EXPECT_EQ(EmptyFormFile.getSubform(plain, true), XDesign_EmptySubform());
    EXPECT_EQ(endOf(
                  [&] {
                      StringC name(u"body");
                      EmptyFormFile.getSubform(name, false);
                  },
                  -3303),
              "error determining subform - subform 'BODY' isn't part of design file ''");
}

TEST_F(DesignRegistry, FieldsAreFiledUnderTheFirstSubformThatHoldsThem)
{
    write("main.xdp", xdpText(kFormBody));
    ASSERT_EQ(find("main"), 0);
    XDesign_FormFile& design = GlXDesign_FormFileList[0];
    XDesign_PageSubform* a = design.subformLinks.Find(StringC(u"A"))->get();
    XDesign_PageSubform* b = design.subformLinks.Find(StringC(u"B"))->get();
    a->fieldOccurrences.AddAsPointer(std::make_unique<XDesign_FieldOccurrence>(StringC(u"X"), 0));
    b->fieldOccurrences.AddAsPointer(std::make_unique<XDesign_FieldOccurrence>(StringC(u"X"), 2));
    b->fieldOccurrences.AddAsPointer(std::make_unique<XDesign_FieldOccurrence>(StringC(u"Y"), 1));
    design.generateFieldSubformList();
    // There are two field names but 3 entries, matching the three occurrences added: X in A, X in
    // B and Y in B. Find() answers X with A, which comes before B in the design.
    ASSERT_EQ(design.fieldSubforms.count(), 3);
    EXPECT_EQ(design.fieldSubforms.Find(StringC(u"X"))->subformName, StringC(u"A"));
    EXPECT_EQ(design.fieldSubforms.Find(StringC(u"Y"))->subformName, StringC(u"B"));
    // Z is added after the list was built, so the second call does not file it. Occurrences have
    // to be complete before the first call.
    a->fieldOccurrences.AddAsPointer(std::make_unique<XDesign_FieldOccurrence>(StringC(u"Z"), 1));
    design.generateFieldSubformList();
    EXPECT_EQ(design.fieldSubforms.count(), 3) << "built once";
}

TEST(JetFormPageNames, BecomeDollarAndTheirNumber)
{
    // A name without a number, or with 0, counts as page 1. The digits need not follow JFMAIN
    // directly and end at the first other character, so JFMAIN_PAGE12X gives $12. Names that do
    // not start with JFMAIN in either case are only put in upper case, and an overlong number is
    // cut short.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"JFMAIN", u"$1"},   {u"jfmain", u"$1"},
        {u"JFMAIN2", u"$2"},  {u"JFMAIN_PAGE12X", u"$12"},
        {u"JFMAIN0", u"$1"},  {u"Seite1", u"SEITE1"},
        {u"JFMAI", u"JFMAI"}, {u"JFMAIN99999999999999999999", u"$9999999999"},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(ConvertJetFormPageName(StringC(name)), StringC(key)) << StringC(name).toStdUtf8String();
}

TEST_F(DesignRegistry, PageAndSubformReferencesResolveByNamesAndIndexes)
{
    write("main.xdp", xdpText(kFormBody));
    write("other.xdp", xdpText(R"(<subform name="o"><pageSet><pageArea name="P1"/></pageSet></subform>)"));
    StringC error;
    XDesign_PageRef page;
    // Blanks around the name are dropped and its case is ignored, so " page1 " finds PAGE1.
    page.set(StringC(u"main"), StringC(u" page1 "), /*quiet=*/false, error);
    ASSERT_TRUE(page.isGood());
    EXPECT_EQ(page.pageIndex, 0) << "the first of two pages of one name";
    EXPECT_EQ(page.getRef()->id, StringC(u"p1"));
    // A reference looks for the key as it was filed, so the page JFMAIN3 has to be asked for as
    // $3. Unlike getPage(), set() does not convert the old name, as the lacking reference shows
    // below.
    page.set(StringC(u"main"), StringC(u"$3"), true, error);
    EXPECT_EQ(page.pageIndex, 1);
    page.set(StringC(u"main"), StringC(u"other|P1"), true, error);
    EXPECT_EQ(page.designIndex, find("other"));
    EXPECT_EQ(page.getRef()->name, StringC(u"P1"));
    EXPECT_FALSE(page.pdfDesign);

    XDesign_PageRef lacking;
    lacking.set(StringC(u"main"), StringC(u"jfmain3"), true, error);
    EXPECT_FALSE(lacking.isGood()) << "JFMAIN3 is filed as $3";
    EXPECT_EQ(lacking.pageIndex, -1);
    EXPECT_EQ(error.toStdUtf8String(), "Page 'JFMAIN3' isn't part of design file 'main'");

    XDesign_SubFormRef subform;
    subform.set(StringC(u"nodesign"), StringC(u"body"), true, error);
    EXPECT_EQ(subform.designIndex, -1);
    EXPECT_EQ(error.toStdUtf8String(), "can not find a design file for file name 'nodesign'");
    // The same object failed just before, so this also shows that a failed set() does not hinder
    // the next one.
    subform.set(StringC(u"main"), StringC(u"Body"), true, error);
    ASSERT_TRUE(subform.isGood());
    EXPECT_EQ(subform.getRef()->name, StringC(u"body"));
    SysLog.setLanguageGER();
    subform.set(StringC(u"main"), StringC(u"gone"), true, error);
    EXPECT_EQ(error.toStdUtf8String(),
              "Das SubForm oder die Seite mit dem Namen 'GONE' ist nicht Bestandteil des Designs 'main'");
    // The messages compared further down are English, so the language has to be switched back
    // here.
    SysLog.setLanguageENG();

    // A refused index leaves nothing to reach.
    XDesign_SubFormRef refused;
    // The index is set by hand to a value that looks valid, so the -1 below proves that the
    // refusal cleared it. Only main and other are loaded, which puts 7 beyond the list.
    refused.subformIndex = 0;
    refused.set(7, StringC(u"body"), true);
    EXPECT_EQ(refused.designIndex, -1);
    EXPECT_EQ(refused.subformIndex, -1);
    EXPECT_EQ(endOf([&] { refused.getRef(); }, -3307), "internal subform reference error");
    EXPECT_EQ(endOf([&] { XDesign_PageRef().getRef(); }, -3307), "internal page reference error");
    // Index 0 is main.xdp, the first design loaded in this test. With quiet false the failure ends
    // the run and no error text is needed from the caller.
    EXPECT_EQ(endOf([&] { XDesign_SubFormRef().set(0, StringC(u"gone"), false); }, -3303),
              "subform or page 'gone' not found in design file '" + path("main.xdp") + "'");
    EXPECT_EQ(endOf([&] { XDesign_PageRef().set(StringC(u"nodesign"), StringC(u"p"), false, error); }, -3303),
              "error determining page 'p' 'can not find a design file for file name 'nodesign''");
}

TEST_F(DesignRegistry, PositionsFindADesignSubformAndItsHeightThroughTheResolver)
{
    write("main.xdp", xdpText(kFormBody));
    StringC error;
    DesignSubformRef before;
    EXPECT_FALSE(before.set(StringC(u"main"), StringC(u"body"), true, error)) << "no resolver yet";

    // The program registers the registry's resolver with its run services.
    registerRunServices();
    // From here on positions reach designs through this resolver; the look-up above failed
    // although main.xdp was already there.
    ASSERT_EQ(RegisteredDesignSubformResolver(), &XDesignSubformResolver());
    DesignSubformRef body;
    ASSERT_TRUE(body.set(StringC(u"main"), StringC(u"body"), true, error)) << error.toStdUtf8String();
    // 2cm is 2 / 2.54 * 72 = 56.69 points.
    EXPECT_NEAR(body.height(), 56.69, 0.01);
    DesignSubformRef header;
    // No design called other exists in this test. The name before '|' replaces it, so the look-up
    // goes to main and still succeeds.
    ASSERT_TRUE(header.set(StringC(u"other"), StringC(u"main|header"), true, error));
    EXPECT_FLOAT_EQ(static_cast<float>(header.height()), 72);
    DesignSubformRef gone;
    EXPECT_FALSE(gone.set(StringC(u"main"), StringC(u"gone"), true, error));
    EXPECT_EQ(error.toStdUtf8String(), "SubForm or Page 'gone' isn't part of design file 'main'");
    EXPECT_FALSE(gone.set(StringC(u"nodesign"), StringC(u"body"), true, error));
    EXPECT_EQ(
        endOf([&] { gone.set(StringC(u"nodesign"), StringC(u"body"), false, error); }, -3303),
        "error determining subform or page 'BODY' 'can not find a design file for file name 'nodesign''");

    // Document parts load designs and find their subforms through the same registry.
    ASSERT_EQ(GetDesignRegistry(), &XDesignRegistry());
    DesignRegistryI& registry = *GetDesignRegistry();
    // This interface tells success by true or false and gives no index. Its getSubform() returns
    // null with an error text, where the design list's own method returns the empty subform or
    // ends the run.
    EXPECT_TRUE(registry.FindAndLoadFile(StringC(u"main"), error));
    EXPECT_FALSE(registry.FindAndLoadFile(StringC(u"nodesign"), error));
    EXPECT_EQ(error.toStdUtf8String(), "can not find a design file for file name 'nodesign'");
    XDesign_PageSubform* found = registry.getSubform(StringC(u"main"), StringC(u"body"), error);
    ASSERT_NE(found, nullptr);
    EXPECT_NEAR(found->place.h, 56.69, 0.01);
    EXPECT_EQ(registry.getSubform(StringC(u"main"), StringC(u"gone"), error), nullptr);
    EXPECT_EQ(error.toStdUtf8String(), "SubForm or Page 'gone' isn't part of design file 'main'");
    EXPECT_EQ(registry.getSubform(StringC(u"nodesign"), StringC(u"body"), error), nullptr);

    // A position name that no POSITION object carries becomes the design's sub-form.
    HashListT<StringC, Position> positions;
    // The table starts empty and the design has body, not G_body, so the position has to be made
    // from the sub-form. The count of 1 and the equal addresses show that it is stored in the
    // table and that the caller gets that entry, not a copy.
    PositionLink link(StringC(u"G_body"), StringC());
    Position* position = link.GetPos(positions, StringC(u"main"));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(positions.count(), 1);
    EXPECT_EQ(position, &positions[0]);
}

} // namespace

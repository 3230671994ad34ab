// The registries of contribution and resource files: finding a design's file by its name in the
// design search paths, reading it once, remembering what is missing or broken, and the look-ups.
#include <cctype>
#include <filesystem>
#include <functional>

#include "TransPromoTesting.h"

using tp_test::occurrences;
using tp_test::text;
using tp_test::utf8;

namespace {

// The XML declaration, a comment and a processing instruction stand before the root, so loading
// this text also shows that they do not hide the root element. The area is written "promo" but the
// tests read it back as "PROMO", so layout area names are upper-cased on the way in. The text has
// one layoutArea, which the shared numbering test relies on: it takes one index.
const char* const kContribution = "<?xml version=\"1.0\"?>\n<!-- written by hand -->\n<?tool x?>\n"
                                  "<formSet><form name=\"INV\"><pageSet><page name=\"P1\"><layoutAreaSet>"
                                  "<layoutArea name=\"promo\"/></layoutAreaSet></page></pageSet></form>"
                                  "<form name=\"*\"/></formSet>";

// Ids are the prefix plus a number from zero, so resources(3, "A") holds A0, A1 and A2. With n = 0
// the root would have no children, which the broken-file test lists among the contents that do not
// load.
std::string resources(int n, const std::string& prefix)
{
    std::string xml = "<resourceSet>";
    for (int i = 0; i < n; ++i)
        xml += "<resource><id>" + prefix + std::to_string(i) + "</id></resource>";
    return xml + "</resourceSet>";
}

// The base class empties the registries and makes the scratch directory the search path before a
// test, so the tests can expect the first file they load to get index 0.
class TransPromoRegistryTest : public tp_test::TransPromoTest
{
  protected:
    // Returns the file's index in the registry, or -1 with the reason in error. The one-argument
    // overload drops that text, for tests that look at the index alone.
    int contribution(const std::string& name, StringC& error)
    {
        return GlTP_ContributionFileList.findAndLoadFile(text(name), error);
    }
    int contribution(const std::string& name)
    {
        StringC error;
        return contribution(name, error);
    }
    int resource(const std::string& name, StringC& message)
    {
        return GlTP_ResourceFileList.findAndLoadFile(text(name), message);
    }
    int resource(const std::string& name)
    {
        StringC message;
        return resource(name, message);
    }
    // Replaces the whole search path list; the order of the arguments is the order of the search.
    // The directories are created too, so a path may stay empty, as a/ does in several tests. The
    // base class puts the former list back in TearDown.
    void searchPaths(std::initializer_list<std::string> paths)
    {
        GlOutputInterface.searchPaths.Flush();
        for (const std::string& path : paths) {
            std::filesystem::create_directories(path);
            GlOutputInterface.searchPaths.Add(text(path));
        }
    }
    // Reading a file leaves such a line in the log, so a count of 1 after several calls shows that
    // the later ones were answered from the registry. The kind has to be spelled as in the log
    // text, "contribution" or "resource".
    int loadingLines(const char* kind) const
    {
        return occurrences(logged(), std::string("loading transpromo ") + kind + " file '");
    }
};

TEST_F(TransPromoRegistryTest, DesignNamesOfOneDesignLoadItsContributionFileOnce)
{
    dir.write("invoice.xcontribution", kContribution);
    // Spellings with no extension, with three different extensions and in both cases have to lead
    // to the one registered file, hence index 0 for all six.
    const char* const names[] = {"invoice.mdf", "invoice",     "invoice.XFT",
                                 "invoice.xft", "invoice.MDF", "invoice.xdp"};
    for (const char* name : names)
        EXPECT_EQ(contribution(name), 0) << name;
    EXPECT_EQ(GlTP_ContributionFileList.count(), 1);
    EXPECT_EQ(loadingLines("contribution"), 1) << logged();
    EXPECT_EQ(occurrences(logged(),
                          "loading transpromo contribution file '" + dir.path("invoice.xcontribution") + "'"),
              1);

    TP_ContributionFileC& file = GlTP_ContributionFileList[0];
    // The registered name is the full path without the extension, not the design name that was
    // asked for.
    EXPECT_EQ(utf8(file.name), dir.path("invoice"));
    ASSERT_NE(file.getForm(text("INV")), nullptr);
    EXPECT_EQ(file.getForm(text("LETTER")), nullptr); // the "*" form serves look-ups, not getForm
    EXPECT_NE(file.getForm(text("*")), nullptr);
    EXPECT_NE(file.formSet.getLayoutAreaStatic(text("INV"), text("P1"), text("PROMO")), nullptr);
}

TEST_F(TransPromoRegistryTest, TheBaseNameEndsAtTheLastPoint)
{
    dir.write("inv.xcontribution", kContribution);
    // Both ".mdf" and ".2024" come off before the file is looked for. No inv.2024.xcontribution is
    // written here, so index 0 can come only from inv.xcontribution.
    EXPECT_EQ(contribution("inv.2024.mdf"), 0);
    EXPECT_EQ(utf8(GlTP_ContributionFileList[0].name), dir.path("inv"));
}

TEST_F(TransPromoRegistryTest, ANameWithADirectoryIsLookedForOnlyThere)
{
    searchPaths({dir.path("a/"), dir.path("b/")});
    std::filesystem::create_directories(dir.path("forms"));
    dir.write("b/invoice.xcontribution", kContribution);
    dir.write("forms/invoice.xcontribution", kContribution);
    // The bare name passes the empty a/ and is found in b/.
    EXPECT_EQ(contribution("invoice.xdp"), 0);
    EXPECT_EQ(utf8(GlTP_ContributionFileList[0].name), dir.path("b/invoice"));
    // forms/ is not among the search paths, yet a name that carries this directory finds the file
    // there and registers it as a second entry beside b/invoice.
    EXPECT_EQ(contribution(dir.path("forms/invoice.xdp")), 1);
    EXPECT_EQ(utf8(GlTP_ContributionFileList[1].name), dir.path("forms/invoice"));
    StringC error;
    // Although a/ is a search path and b/ holds a matching file, there is no fallback to b/. The
    // error text quotes this name whole, directory and extension included, while a bare name such
    // as letter.mdf is quoted as 'letter'.
    EXPECT_EQ(contribution(dir.path("a/invoice.xdp"), error), -1);
    EXPECT_EQ(utf8(error), "can not find a transpromo contribution file for file name '" +
                               dir.path("a/invoice.xdp") + "'");
}

TEST_F(TransPromoRegistryTest, ContributionErrorTexts)
{
    StringC error;
    EXPECT_EQ(contribution("", error), -1);
    EXPECT_EQ(utf8(error), "transpromo contribution file name is empty");
    EXPECT_EQ(contribution("letter.mdf", error), -1);
    EXPECT_EQ(utf8(error), "can not find a transpromo contribution file for file name 'letter'");
    SysLog.setLanguageGER();
    EXPECT_EQ(contribution("", error), -1);
    EXPECT_EQ(utf8(error), "Der Filename zum Laden des TransPromo-Contribution-File ist leer");
    // The same missing design is asked for again after the language switch and now answers in
    // German, so the text follows the language at the time of the call. The error string is reused
    // throughout, which shows that a call replaces its content and does not append to it.
    EXPECT_EQ(contribution("letter.mdf", error), -1);
    EXPECT_EQ(utf8(error),
              "Es konnte kein TransPromo-Contribution-File fuer den Filenamen 'letter' gefunden werden");
    // A NUL character cannot reach the file system: the name is not found.
    dir.write("evil.xcontribution", kContribution);
    // Built in steps because a literal with a NUL inside would end there when converted to
    // std::string. evil.xcontribution exists, so a look-up that merely dropped the NUL would find
    // it and return 0.
    StringC withNul = text("evil");
    withNul += u'\0';
    withNul += u".mdf";
    EXPECT_EQ(GlTP_ContributionFileList.findAndLoadFile(withNul, error), -1);
    EXPECT_EQ(GlTP_ContributionFileList.count(), 0);
}

// A broken file is read, logged and registered once; later calls answer with the same text without
// touching it again, so a run of many documents neither reads it again nor grows.
TEST_F(TransPromoRegistryTest, ABrokenFileIsReadOncePerRun)
{
    // parserText tells the two kinds of failure apart. If the XML itself is rejected, the caller
    // gets a text; if it is well-formed but has an unsuitable root, the call returns -1 and leaves
    // the caller's string as it was. In the entity case a is 10 characters and each further entity
    // repeats the one before ten times, so h stands for 10^8 characters and the attribute for
    // 10^9.
    struct Case
    {
        const char* content;
        bool parserText;
        const char* why;
    };
    // "@" stands for the root's name, "^" for it with a capital first letter.
    const Case cases[] = {
        {"<^><form/></^>", false, "the root is spelled with a capital letter"},
        {"<@/>", false, "the root has no children"},
        {"<@>  </@>", false, "the root holds only blanks"},
        {"<other><@/></other>", false, "the root is another element"},
        {"<@><form>", true, "the file is cut off"},
        {"<@>\xff\xfe</@>", true, "the bytes are no UTF-8"},
        {"<?xml version=\"1.0\"?><!DOCTYPE f [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
         "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
         "<@><form name=\"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\"/></@>",
         true, "entities expand without bound"},
    };
    // Lets one table serve both file kinds: for "formSet" the text "<^><form/></^>" becomes
    // "<FormSet><form/></FormSet>". The loops search from the start again after a replacement, so
    // they end only because the root names contain neither marker.
    const auto withRoot = [](std::string content, const std::string& root) {
        std::string capital = root;
        capital[0] = static_cast<char>(std::toupper(capital[0]));
        for (std::size_t at; (at = content.find('@')) != std::string::npos;)
            content.replace(at, 1, root);
        for (std::size_t at; (at = content.find('^')) != std::string::npos;)
            content.replace(at, 1, capital);
        return content;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // All cases reuse the file name "broken". Without the reset the registries would answer
        // from the previous case, and without the cleared log its loading lines would be counted
        // here as well.
        resetRegistries();
        clearLog();
        dir.write("broken.xcontribution", withRoot(c.content, "formSet"));
        dir.write("broken.xresource", withRoot(c.content, "resourceSet"));
        StringC first;
        // The preset value makes an untouched message distinguishable from one that was written.
        StringC message(u"before");
        EXPECT_EQ(contribution("broken.mdf", first), -1);
        EXPECT_EQ(resource("broken.mdf", message), -1);
        EXPECT_EQ(first.is_used(), c.parserText) << utf8(first);
        EXPECT_EQ(message != u"before", c.parserText) << utf8(message);
        // The repeats ask for "broken" where the first call used "broken.mdf", so the remembered
        // failure belongs to the file and not to one spelling of the name. ASSERT ends the test at
        // the first difference instead of reporting up to a thousand.
        for (int i = 0; i < 1000; ++i) {
            StringC again;
            StringC againMessage(u"before");
            ASSERT_EQ(contribution("broken", again), -1);
            ASSERT_EQ(resource("broken", againMessage), -1);
            ASSERT_EQ(again, first);
            ASSERT_EQ(againMessage, message);
        }
        // A broken file keeps its entry although the look-up returns -1, unlike a missing
        // contribution file, which adds none. It leaves no layout areas in the shared register.
        EXPECT_EQ(GlTP_ContributionFileList.count(), 1);
        EXPECT_EQ(GlTP_ResourceFileList.count(), 1);
        EXPECT_EQ(loadingLines("contribution"), 1);
        EXPECT_EQ(loadingLines("resource"), 1);
        EXPECT_EQ(GlTP_LayoutAreaRefList.count(), 0);
    }
}

TEST_F(TransPromoRegistryTest, EveryDesignNameFindsTheResourceFileOfItsDesign)
{
    searchPaths({dir.path("a/"), dir.path("b/")});
    dir.write("b/letter.xresource", resources(3, "R"));
    clearLog();
    for (const char* name : {"letter", "letter.mdf", "letter.MDF", "letter.xft", "letter.XFT", "letter.xdp"})
        EXPECT_EQ(resource(name), 0) << name;
    EXPECT_EQ(
        occurrences(logged(), "loading transpromo resource file '" + dir.path("b/letter.xresource") + "'"), 1)
        << logged();
    EXPECT_EQ(loadingLines("resource"), 1);
    // CPath ends up as the directory in which the file was found, with its trailing slash, and not
    // as the first search path.
    EXPECT_EQ(utf8(CPath), dir.path("b/"));
    EXPECT_EQ(GlTP_ResourceFileList.count(), 1);
}

TEST_F(TransPromoRegistryTest, ADesignWithoutResourceFileIsRememberedForTheRun)
{
    StringC message;
    EXPECT_EQ(resource("letter.mdf", message), -1);
    EXPECT_EQ(utf8(message), "can not find a transpromo resource file for file name 'letter'");
    dir.write("letter.xresource", resources(1, "R"));
    // Emptied so that the next check can pass only if the remembered failure writes its text
    // again.
    message.flush();
    EXPECT_EQ(resource("letter.mdf", message), -1); // known to be missing: no second search
    EXPECT_EQ(utf8(message), "can not find a transpromo resource file for file name 'letter'");
    // Index 0 also shows that the failed look-ups before it took up no place in the list.
    EXPECT_EQ(resource("letter", message), 0); // another design name searches
    EXPECT_EQ(resource(dir.path("elsewhere/letter"), message), -1);
    EXPECT_EQ(utf8(message),
              "can not find a transpromo resource file for file name '" + dir.path("elsewhere/letter") + "'");
    EXPECT_EQ(resource("", message), -1);
    EXPECT_EQ(utf8(message), "transpromo resource file name is empty");
    SysLog.setLanguageGER();
    EXPECT_EQ(resource("", message), -1);
    EXPECT_EQ(utf8(message), "Der Filename zum Laden des TransPromo-ResourceFile ist leer");
    EXPECT_EQ(resource("other.mdf", message), -1);
    EXPECT_EQ(utf8(message),
              "Es konnte kein TransPromo-Resource-File fuer den Filenamen 'other' gefunden werden");
}

TEST_F(TransPromoRegistryTest, ResourcesAreNumberedAcrossFilesInLoadingOrder)
{
    dir.write("first.xresource", resources(3, "A"));
    dir.write("second.xresource", resources(2, "B"));
    // Loaded against the order of writing and of the alphabet, so that only the loading order
    // explains the result: B0 and B1 get 0 and 1, then A0 to A2 get 2 to 4.
    EXPECT_EQ(resource("second"), 0);
    EXPECT_EQ(resource("first"), 1);
    EXPECT_EQ(GlTP_ResourceFileList.resourceCount(), 5);
    EXPECT_EQ(utf8(GlTP_ResourceFileList.getResource(0).id), "B0");
    EXPECT_EQ(utf8(GlTP_ResourceFileList.getResource(2).id), "A0");
    EXPECT_EQ(GlTP_ResourceFileList.getResource(2).index, 2);
    EXPECT_EQ(utf8(GlTP_ResourceFileList.getResource(4).id), "A2");
    // An index outside 0 to 4 yields a placeholder instead of a failure. It is one shared object
    // for both sides of the range, so a caller must not write to the reference it gets.
    TP_ResourceC& none = GlTP_ResourceFileList.getResource(5);
    EXPECT_EQ(&none, &GlTP_ResourceFileList.getResource(-1));
    EXPECT_TRUE(none.id.is_null());
    EXPECT_EQ(none.resType, TP_ResourceC::VARIABLE);
    EXPECT_EQ(utf8(GlTP_ResourceFileList[1].name), dir.path("first"));
}

TEST_F(TransPromoRegistryTest, LayoutAreasOfContributionAndResourceFilesShareOneNumbering)
{
    dir.write("letter.xcontribution", kContribution);
    dir.write("letter.xresource", "<resourceSet><resource><resType>whitespace</resType><content>"
                                  "<layoutArea name=\"box\"/></content></resource></resourceSet>");
    // The order of these two calls decides the numbers: the contribution file's area takes 0, and
    // the area inside the resource's content continues with 1.
    EXPECT_EQ(contribution("letter"), 0);
    EXPECT_EQ(resource("letter"), 0);
    ASSERT_EQ(GlTP_LayoutAreaRefList.count(), 2);
    EXPECT_EQ(utf8(GlTP_LayoutAreaRefList.getLayoutArea(0).name), "PROMO");
    EXPECT_EQ(utf8(GlTP_LayoutAreaRefList.getLayoutArea(1).name), "BOX");
}

// A bare name is answered from memory on later calls, but the answer still follows the search
// paths: a file of an earlier search path loaded in the meantime, and a change of the search paths,
// give the file the search would give.
TEST_F(TransPromoRegistryTest, ABareNameFollowsLaterLoadsAndTheSearchPaths)
{
    struct Registry
    {
        const char* extension;
        std::string content;
        // The pointer's type selects the one-argument overloads of contribution and resource.
        int (TransPromoRegistryTest::*find)(const std::string&);
        std::function<StringC(int)> nameOf;
    };
    const Registry registries[] = {
        {".xcontribution", kContribution, &TransPromoRegistryTest::contribution,
         [](int index) { return GlTP_ContributionFileList[index].name; }},
        {".xresource", resources(1, "R"), &TransPromoRegistryTest::resource,
         [](int index) { return GlTP_ResourceFileList[index].name; }},
    };
    for (const Registry& registry : registries) {
        SCOPED_TRACE(registry.extension);
        resetRegistries();
        searchPaths({dir.path("a/"), dir.path("b/")});
        dir.write(std::string("b/letter") + registry.extension, registry.content);
        const auto find = [&](const std::string& name) { return (this->*registry.find)(name); };
        // Compares paths and not indexes, because indexes follow the loading order: here b/letter
        // gets 0 and a/letter gets 1, whichever search path comes first.
        const auto foundIn = [&](const std::string& name) {
            const int index = find(name);
            return index < 0 ? std::string("none") : utf8(registry.nameOf(index));
        };

        EXPECT_EQ(foundIn("letter.mdf"), dir.path("b/letter"));
        EXPECT_EQ(foundIn("letter.mdf"), dir.path("b/letter"));
        dir.write(std::string("a/letter") + registry.extension, registry.content);
        EXPECT_EQ(foundIn("letter.mdf"), dir.path("b/letter")); // loaded already: no new search
        // Naming the directory loads a/letter as a further entry. From then on the bare name has
        // two loaded candidates, and the earlier search path wins.
        EXPECT_EQ(foundIn(dir.path("a/letter.mdf")), dir.path("a/letter"));
        EXPECT_EQ(foundIn("letter.mdf"), dir.path("a/letter"));
        searchPaths({dir.path("b/"), dir.path("a/")});
        EXPECT_EQ(foundIn("letter.mdf"), dir.path("b/letter"));
        // Loaded files do not count when their directory is no longer searched. The failure
        // remembered under c/ must not outlive the next change of paths, which finds a/letter
        // again.
        searchPaths({dir.path("c/")});
        EXPECT_EQ(foundIn("letter.mdf"), "none");
        searchPaths({dir.path("a/"), dir.path("b/")});
        EXPECT_EQ(foundIn("letter.mdf"), dir.path("a/letter"));
    }
}

TEST_F(TransPromoRegistryTest, FileLinksAreDistinctPairs)
{
    TP_FileLinksC links;
    TP_FileLinkC& first = links.findOrCreate(text("a"), text("b"));
    EXPECT_EQ(&links.findOrCreate(text("a"), text("b")), &first);
    // The order within a pair matters: (a, b) and (b, a) are two links, while asking for (a, b)
    // twice gives the same object.
    TP_FileLinkC& swapped = links.findOrCreate(text("b"), text("a"));
    EXPECT_NE(&swapped, &first);
    EXPECT_EQ(links.count(), 2);
    EXPECT_EQ(utf8(links[1].contributionName), "b");
}

} // namespace

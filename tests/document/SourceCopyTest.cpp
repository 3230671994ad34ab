// The source copy: its number from the counter file, the temporary file written document by
// document, and the move to its final name at the end of the job.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

#include "DocumentTesting.h"
#include "config/OutputInterfaceC.h"
#include "document/Document.h"
#include "document/SourceCopy.h"
#include "outfiles/FileDescriptorListType.h"
#include "statements/GroupsType.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Fixture for the source copy, whose settings and open file are global. The constructor builds a
// scratch tree with ini/ for the counter and sc/ for the copies and points the settings at it. A
// test then calls copyDocument once per document and CloseSourceCopyFile at the end, and compares
// the directory, the counter file and the log. The destructor clears the globals, so that no path
// into this scratch tree reaches the next test.
class SourceCopyTest : public TCIFixture
{
  protected:
    SourceCopyTest()
    {
        // SourceCopyFile outlives a test, and some tests here end the run before closing it, so
        // every test starts from a reset one.
        SourceCopyFile.reset();
        std::filesystem::create_directories(directory.path("ini"));
        std::filesystem::create_directories(directory.path("sc"));
        GlOutputInterface.iniPath = StringC::fromUtf8String(directory.path("ini/"));
        GlOutputInterface.sourceCopyPath = StringC::fromUtf8String(directory.path("sc/"));
        // The tests find just the base name of this path, abc, in the names of the copies; its
        // directory and extension do not show there.
        FileDescriptorList.InputFileName = StringC(u"/elsewhere/input/abc.pdf");
        catcher.logToFile();
    }
    ~SourceCopyTest() override
    {
        SourceCopyFile.reset();
        GlOutputInterface.reset();
        FileDescriptorList.InputFileName = StringC();
    }

    void setCounter(const std::string& content) { write("ini/scNummer.ini", content); }
    std::string counter() { return ScratchDirectory::read(directory.path("ini/scNummer.ini")); }

    // Appends a document with the field N to the source copy.
    static void copyDocument(const char16_t* value, bool withGroup = false)
    {
        // The first document of a run also takes the number and creates the temporary file; later
        // ones are appended to the same file.
        Document document;
        document.AddVarAsFIELD(StringC(u"N"), StringC(value));
        if (withGroup) {
            // A group is a named list of nested documents. It comes out as G inside JZ_GROUPS_TAG,
            // with a JZ_DOC_TAG of its own for the entry holding P.
            PositionsType& group = document.groups.AddNew();
            group.name = StringC(u"G");
            group.AddNew().AddVarAsFIELD(StringC(u"P"), StringC(u"1"));
        }
        document.BuildSourceCopy();
    }
};

TEST_F(SourceCopyTest, TheCounterNumbersTheFileInBase36AndWrapsAfter60000)
{
    // The number used is the stored one plus one, and that same number is stored again. 9 gives
    // 10, written "a"; 35 gives 36, written "10"; 41 gives 42 = 1*36 + 6, written "16". From 60000
    // on the next number is 0, which also brings the far too large 99999 back into range.
    struct Case
    {
        const char* counter; // nullptr: no counter file yet
        const char* file;
        const char* counterAfter;
    };
    const Case cases[] = {
        {"9", "abc_Qa.ext", "10"},      {"60000", "abc_Q0.ext", "0"}, {"34", "abc_Qz.ext", "35"},
        {"35", "abc_Q10.ext", "36"},    {nullptr, "abc_Q1.ext", "1"}, {" 41\n", "abc_Q16.ext", "42"},
        {"99999", "abc_Q0.ext", "0"},
    };
    for (const Case& c : cases) {
        // Two cases end in abc_Q0.ext. Without emptying the directory the second would find its
        // name taken and draw another number.
        std::filesystem::remove_all(directory.path("sc"));
        std::filesystem::create_directories(directory.path("sc"));
        // The case without a counter needs the file gone, since the case before it has left one.
        std::filesystem::remove(directory.path("ini/scNummer.ini"));
        if (c.counter != nullptr)
            setCounter(c.counter);
        copyDocument(u"1");
        CloseSourceCopyFile();
        // The whole directory is compared, so a temporary file left behind fails the case as well.
        EXPECT_EQ(ScratchDirectory::entriesOf(directory.path("sc")), std::vector<std::string>{c.file})
            << (c.counter ? c.counter : "no counter");
        EXPECT_EQ(counter(), c.counterAfter);
    }
}

TEST_F(SourceCopyTest, DocumentsAreWrittenUnderATemporaryNameAndMovedAtTheEnd)
{
    setCounter("9");
    copyDocument(u"first");
    const std::string temporary = narrow(SourceCopyFile.TempFileName);
    // The temporary name is the stem of the final one with digits, a dash and a time stamp such as
    // 20240131T235959 put before .tmp.
    EXPECT_TRUE(std::regex_match(temporary, std::regex(".*/sc/abc_Qa\\.[0-9]+-[0-9]{8}T[0-9]{6}\\.tmp")))
        << temporary;
    struct stat info = {};
    ASSERT_EQ(::stat(temporary.c_str(), &info), 0);
    // Masking with 0777 drops the file type bits. While it is being written, the copy can be read
    // and written by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The counter is stored as soon as the number is taken, not at the end of the run.
    EXPECT_EQ(counter(), "10");
    // The characters take three, two and four bytes in UTF-8. The last is a surrogate pair in
    // UTF-16 and must come out as one four-byte sequence, not as two halves.
    copyDocument(u"zwei \u2013 \u00fc \U0001F600", true);
    CloseSourceCopyFile();

    EXPECT_FALSE(std::filesystem::exists(temporary));
    const std::string final_name = directory.path("sc/abc_Qa.ext");
    // Comparing the full text shows that both documents share one XML header and one list, that
    // the list is closed at the end, and that each level is indented by one space.
    EXPECT_EQ(ScratchDirectory::read(final_name),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<JZ_LIST_TAG>\n"
              " <JZ_DOC_TAG>\n"
              "  <N>first</N>\n"
              " </JZ_DOC_TAG>\n"
              " <JZ_DOC_TAG>\n"
              "  <N>zwei \xE2\x80\x93 \xC3\xBC \xF0\x9F\x98\x80</N>\n"
              "  <JZ_GROUPS_TAG>\n"
              "   <G>\n"
              "    <JZ_DOC_TAG>\n"
              "     <P>1</P>\n"
              "    </JZ_DOC_TAG>\n"
              "   </G>\n"
              "  </JZ_GROUPS_TAG>\n"
              " </JZ_DOC_TAG>\n"
              "</JZ_LIST_TAG>\n");
    EXPECT_THAT(catcher.log(), HasSubstr("source copy file '" + final_name + "' created"));
    // Closing again does nothing.
    CloseSourceCopyFile();
    EXPECT_EQ(ScratchDirectory::entriesOf(directory.path("sc")), std::vector<std::string>{"abc_Qa.ext"});
}

TEST_F(SourceCopyTest, ATakenNameDrawsTheNextNumber)
{
    // The next number would be 10, but abc_Qa.ext exists, so 11 is drawn and the copy is headed
    // for abc_Qb.ext.
    setCounter("9");
    write("sc/abc_Qa.ext", "older");
    copyDocument(u"1");
    // A file that takes the final name while the run writes is kept; the copy gets a name beside it.
    write("sc/abc_Qb.ext", "newer");
    CloseSourceCopyFile();
    // The counter went from 9 past the taken 10 to 11. The clash found at closing leaves it alone:
    // that one is solved by adding _Q1 to the name.
    EXPECT_EQ(counter(), "11");
    EXPECT_EQ(ScratchDirectory::read(directory.path("sc/abc_Qa.ext")), "older");
    EXPECT_EQ(ScratchDirectory::read(directory.path("sc/abc_Qb.ext")), "newer");
    EXPECT_THAT(ScratchDirectory::read(directory.path("sc/abc_Qb_Q1.ext")), HasSubstr("<N>1</N>"));
    EXPECT_THAT(catcher.log(), HasSubstr("source copy file '" + directory.path("sc/abc_Qb_Q1.ext") + "' created"));
}

// What no run wrote is refused as the job counter refuses it (a line end before the number too),
// the answer naming the counter once, with what it holds.
TEST_F(SourceCopyTest, ACounterThatCannotBeReadEndsTheRun)
{
    const struct
    {
        const char* content;
        const char* shown;
    } cases[] = {
        {"", ""},     {"abc", "abc"},     {"12a", "12a"}, {"-3", "-3"}, {"99999999999999", "99999999999999"},
        {"  \n", "  ?"}, {"\r\n12", "??12"},
    };
    for (const auto& [content, shown] : cases) {
        setCounter(content);
        catcher.expectRunEnds([] { copyDocument(u"1"); }, -24,
                              "error reading scNummer.ini: the source-copy counter file '" +
                                  directory.path("ini/scNummer.ini") + "' holds no number from 0 to 2147483647: '" +
                                  shown + "'");
        // The refused counter keeps its content and no copy is begun, so the failed run leaves
        // nothing behind in sc/.
        EXPECT_EQ(counter(), content);
        EXPECT_TRUE(ScratchDirectory::entriesOf(directory.path("sc")).empty()) << content;
    }
}

TEST_F(SourceCopyTest, ASourceCopyPathThatCannotTakeTheFileEndsTheRun)
{
    GlOutputInterface.sourceCopyPath = StringC::fromUtf8String(directory.path("missing/"));
    setCounter("9");
    // The message holds the temporary name with its changing digits, so it is matched by a pattern
    // instead of the fixed text expectRunEnds is given.
    try {
        copyDocument(u"1");
        // Without this line a copy that went through would let the test pass unchecked.
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -24);
        EXPECT_TRUE(std::regex_match(catcher.finalMessage(),
                                     std::regex("source copy file '.*/missing/abc_Qa\\.[0-9]+-[0-9T]+\\.tmp' "
                                                "cannot be created")))
            << catcher.finalMessage();
    }
}

TEST_F(SourceCopyTest, WithoutSourceCopyPathTheFileGoesToTheWorkingDirectory)
{
    // With an empty path the copy is expected directly in the scratch directory, so the test
    // relies on that being the working directory. No counter file exists, hence the number 1.
    GlOutputInterface.sourceCopyPath = StringC();
    copyDocument(u"1");
    CloseSourceCopyFile();
    EXPECT_TRUE(std::filesystem::exists(directory.path("abc_Q1.ext")));
    EXPECT_THAT(catcher.log(), HasSubstr("source copy file '" + directory.path("abc_Q1.ext") + "' created"));
}

TEST_F(SourceCopyTest, ARunWithoutSourceCopyLogsNoSourceCopyLine)
{
    // Closing when no document was copied must neither log nor draw a number; a counter file here
    // would mean a number was used up for nothing.
    CloseSourceCopyFile();
    EXPECT_THAT(catcher.log(), Not(HasSubstr("source copy")));
    EXPECT_FALSE(std::filesystem::exists(directory.path("ini/scNummer.ini")));
}

TEST(SourceCopyNumberTest, Base36)
{
    // Zero must give a digit, not an empty text. 1295 = 35*36 + 35 is the largest two-digit
    // number, and the highest counter value needs four digits: 60000 = 1*46656 + 10*1296 + 10*36 +
    // 24, written 1aao.
    EXPECT_EQ(narrow(SourceCopyNumberText(0)), "0");
    EXPECT_EQ(narrow(SourceCopyNumberText(10)), "a");
    EXPECT_EQ(narrow(SourceCopyNumberText(1295)), "zz");
    EXPECT_EQ(narrow(SourceCopyNumberText(60000)), "1aao");
}

} // namespace

/*
 * Checks how a tray store is saved to an XML file and loaded again, from the exact bytes written
 * to the error codes thrown. A test fills a store, usually with `sampleStore`, passes it through
 * `writeFile` or `setFromXMLString`, then compares raw bytes, fields or the exception caught by
 * `thrown`. Files go into a folder that belongs to the running test. The last two tests make
 * writes fail through process limits and folder permissions, and these have to be undone before
 * anything else can work normally.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/BytestringC.h"
#include "postproc/InsertionTraySets.h"
#include "../core/CommandOutput.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

BytestringC bytes(std::string const& s)
{
    return BytestringC(s.data(), static_cast<int>(s.size()));
}

// Binary mode keeps the byte order mark and line ends as they are on disk. A file that cannot be
// opened gives an empty string and no error.
std::string fileBytes(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Judged by xmllint: well-formed and valid by the schema of the file's element table.
bool validBySchema(std::filesystem::path const& path)
{
    // The schema is located from the source tree, so the result does not depend on the directory
    // the tests are started in.
    std::string const schema =
        (std::filesystem::path(BREVANTIS_SOURCE_DIR) / "tests/data/postproc/insertionset.xsd").string();
    return test_support::runCommand({"xmllint", "--noout", "--schema", schema, path.string()}).status == 0;
}

// The code and English text of what `action` throws; code 0 when it throws nothing.
template <class F> std::pair<int, std::string> thrown(F action)
{
    try {
        action();
    } catch (INSS_ExceptionC const& e) {
        return {e.Code, e.English.toStdUtf8String()};
    }
    return {0, ""};
}

class InsertionSetFile : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Process id and test name together keep the folders apart when several tests or several
        // test programs run at once.
        folder = std::filesystem::temp_directory_path() /
                 ("insertionset-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // A test may have taken away the write permission, and entries of a folder without it
        // cannot be removed. The rights therefore come back before the removal.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }

    // Two days: the first with one set of two numbered trays, the second with an empty set.
    static INSS_MaterialTrayProductionDaySetC sampleStore()
    {
        INSS_MaterialTrayProductionDaySetC store;
        // The entry created next takes the number after this one, so the store ends up with 42 as
        // its last id.
        store.JobQualifierIDs.LastJobQualifierID = 41;
        store.JobQualifierIDs.FindOrCreate(0, text("ENV"), text("STD"));
        INSS_MaterialTrayProductionDayC& day = store.days.AddNew();
        // Both `&` and `<` must be escaped in XML, so this text shows whether writing and reading
        // undo each other.
        day.ProductionType = text("A&B<C");
        day.ProductionDay.year = 2024;
        day.ProductionDay.month = 3;
        day.ProductionDay.day = 7;
        day.ProductionDay.hour = 14;
        INSS_MaterialTraySetC& set = day.sets.AddNew();
        set.Counter = 12;
        for (char const* id : {"M1", "M2"}) {
            INSS_MaterialTrayC& tray = set.trays.AddNew();
            tray.Material.MaterialID = text(id);
            // `AddNew` has already enlarged the list, so the count is the one-based number of this
            // tray: M1 gets station 1 and counter 5, M2 gets station 2 and counter 10.
            tray.Tray = set.trays.count();
            tray.Material.Tray = StringC(tray.Tray, 10);
            tray.Counter = 5 * tray.Tray;
        }
        INSS_MaterialTrayProductionDayC& second = store.days.AddNew();
        second.ProductionType = text("STD_2");
        second.ProductionDay.year = 2024;
        second.ProductionDay.month = 12;
        second.ProductionDay.day = 31;
        second.sets.AddNew();
        return store;
    }

    std::filesystem::path folder;
};

TEST_F(InsertionSetFile, AnEmptyStoreIsTheRootWithLastJobQualifierIdOnly)
{
    INSS_MaterialTrayProductionDaySetC store;
    std::filesystem::path const path = folder / "insertionset.xml";
    EXPECT_EQ(store.writeFile(StringC::fromUtf8String(path.string())), 1);
    // The whole file is compared, which fixes the byte order mark, the indent of one space per
    // level and the final line end. A store without any id is written with -1.
    EXPECT_EQ(fileBytes(path), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<MaterialTrayProductionDaySet>\n"
                               " <LastJobQualifierID>-1</LastJobQualifierID>\n"
                               "</MaterialTrayProductionDaySet>\n");
    EXPECT_TRUE(validBySchema(path));
}

TEST_F(InsertionSetFile, AStoreWrittenAndReadBackIsTheSame)
{
    INSS_MaterialTrayProductionDaySetC const store = sampleStore();
    std::filesystem::path const path = folder / "insertionset.xml";
    StringC const name = StringC::fromUtf8String(path.string());
    // The write runs on a temporary copy, so `store` can stay const and serve as the reference for
    // the last comparison.
    ASSERT_EQ(INSS_MaterialTrayProductionDaySetC(store).writeFile(name), 1);
    std::string const written = fileBytes(path);
    EXPECT_NE(written.find("\n  <ProductionType>A&amp;B&lt;C</ProductionType>\n  "
                           "<ProductionDay>2024-03-07</ProductionDay>\n"),
              std::string::npos);
    // The empty set of the second day is still written, with a counter of 0 and no tray elements.
    // Leaving it out would lose the set on reading.
    EXPECT_NE(written.find("\n  <MaterialTraySet>\n   <Counter>0</Counter>\n  </MaterialTraySet>\n"),
              std::string::npos);
    EXPECT_TRUE(validBySchema(path));

    INSS_MaterialTrayProductionDaySetC back;
    // This entry is put in before reading to show that the file replaces the last id, here with
    // 42, but not the entries already held.
    back.JobQualifierIDs.FindOrCreate(7, text("ENV"), text("STD"));
    ASSERT_EQ(back.readFile(name), 1);
    EXPECT_EQ(back.FileName, name);
    EXPECT_EQ(back.JobQualifierIDs.LastJobQualifierID, 42);
    EXPECT_EQ(back.JobQualifierIDs.entries.count(), 1); // the run's entries stay
    ASSERT_EQ(back.days.count(), 2);
    EXPECT_EQ(back.days[0].ProductionType, text("A&B<C"));
    EXPECT_EQ(back.days[0].ProductionDay.day, 7);
    EXPECT_EQ(back.days[0].ProductionDay.hour, 0); // the time of day is not kept
    ASSERT_EQ(back.days[0].sets.count(), 1);
    INSS_MaterialTraySetC const& set = back.days[0].sets[0];
    EXPECT_EQ(set.Counter, 12);
    ASSERT_EQ(set.trays.count(), 2);
    EXPECT_EQ(set.trays[1].Material.MaterialID, text("M2"));
    EXPECT_EQ(set.trays[1].Tray, 2);
    EXPECT_EQ(set.trays[1].Counter, 10);
    EXPECT_EQ(back.days[1].sets.count(), 1);
    // The XML texts can be equal although the first day lost its hour 14, because only the date is
    // written.
    EXPECT_EQ(back.toXMLString(), store.toXMLString());
}

TEST_F(InsertionSetFile, ReadingIsLenientAboutWhatItDoesNotKnow)
{
    INSS_MaterialTrayProductionDaySetC store = sampleStore();
    // A foreign root is no error, but nothing below it is taken: the id 5 is ignored and the
    // sample content is replaced by an empty store.
    EXPECT_EQ(store.setFromXMLString(
                  bytes("<?xml version=\"1.0\"?><Other><LastJobQualifierID>5</LastJobQualifierID></Other>")),
              1);
    EXPECT_EQ(store.days.count(), 0);
    EXPECT_EQ(store.JobQualifierIDs.LastJobQualifierID, -1);

    EXPECT_EQ(store.setFromXMLString(bytes(
                  "<MaterialTrayProductionDaySet><LastJobQualifierID>x</LastJobQualifierID>"
                  "<MaterialTrayProductionDay><Counter>9</Counter><ProductionDay>2024-01-02</ProductionDay>"
                  "<MaterialTraySet><MaterialTray><Material>M9</Material><Unknown/></MaterialTray>"
                  "<MaterialTray><Tray> 3x</Tray></MaterialTray></MaterialTraySet>"
                  "</MaterialTrayProductionDay></MaterialTrayProductionDaySet>")),
              1);
    // Text that is no number reads as 0, unlike an absent element, which leaves -1. The next id is
    // then 1.
    EXPECT_EQ(store.JobQualifierIDs.LastJobQualifierID, 0);
    EXPECT_EQ(store.JobQualifierIDs.getNextJobQualifierID(), 1);
    ASSERT_EQ(store.days.count(), 1);
    ASSERT_EQ(store.days[0].sets.count(), 1);
    ASSERT_EQ(store.days[0].sets[0].trays.count(), 2);
    // The counter 9 stands directly under the day, so it must not end up in the set.
    EXPECT_EQ(store.days[0].sets[0].Counter, 0);
    EXPECT_EQ(store.days[0].sets[0].trays[0].Tray, 0); // no "Tray": not yet specified
    // Number reading skips the leading blank and stops at the first other character, so " 3x"
    // gives 3.
    EXPECT_EQ(store.days[0].sets[0].trays[1].Tray, 3);
}

TEST_F(InsertionSetFile, FaultyContentEndsWithAParsingError)
{
    struct Case
    {
        char const* xml;
        // Null where the wording comes from the XML parser; then just the fixed start of the
        // message is compared.
        char const* message;
    } const cases[] = {
        {"<MaterialTrayProductionDaySet><MaterialTrayProductionDay>", nullptr},
        {"<!DOCTYPE x SYSTEM \"file:///etc/passwd\"><MaterialTrayProductionDaySet/>",
         "XML parsing error in file 'store.xml': 'external entities are not allowed'"},
        {"<MaterialTrayProductionDaySet><MaterialTrayProductionDay><ProductionType>A</ProductionType>"
         "</MaterialTrayProductionDay></MaterialTrayProductionDaySet>",
         "XML parsing error in file 'store.xml': 'invalid ProductionDay '''"},
        {"<MaterialTrayProductionDaySet><MaterialTrayProductionDay><ProductionDay>2024-00-07</ProductionDay>"
         "</MaterialTrayProductionDay></MaterialTrayProductionDaySet>",
         "XML parsing error in file 'store.xml': 'invalid ProductionDay '2024-00-07''"},
    };
    for (Case const& c : cases) {
        INSS_MaterialTrayProductionDaySetC store;
        // The content comes from memory, so the file named in the error message is whatever
        // `FileName` holds.
        store.FileName = text("store.xml");
        auto const [code, message] = thrown([&] { store.setFromXMLString(bytes(c.xml)); });
        EXPECT_EQ(code, -5772) << c.xml;
        if (c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_EQ(message.rfind("XML parsing error in file 'store.xml': '", 0), 0u) << message;
    }
}

TEST_F(InsertionSetFile, AWriteCutShortLeavesTheOldFile)
{
    std::filesystem::path const path = folder / "insertionset.xml";
    StringC const name = StringC::fromUtf8String(path.string());
    // The old file is an empty store of 167 bytes, which fits under the limit of 200 set below,
    // while the sample store does not.
    ASSERT_EQ(INSS_MaterialTrayProductionDaySetC().writeFile(name), 1);
    std::string const old = fileBytes(path);

    // A file-size limit fails the write part way, as a full disk does.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the code can report.
    auto const previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered, since a process without special rights can raise it again up
    // to the hard limit.
    small.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    INSS_MaterialTrayProductionDaySetC store = sampleStore();
    // `thrown` catches the exception, so the two restoring calls below are reached before any
    // check is made.
    auto const [code, message] = thrown([&] { store.writeFile(name); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, -5771);
    EXPECT_EQ(fileBytes(path), old);
}

TEST_F(InsertionSetFile, AFailedWriteLeavesTheOldFile)
{
    std::filesystem::path const path = folder / "insertionset.xml";
    StringC const name = StringC::fromUtf8String(path.string());
    INSS_MaterialTrayProductionDaySetC store = sampleStore();
    ASSERT_EQ(store.writeFile(name), 1);
    std::string const old = fileBytes(path);

    INSS_MaterialTrayProductionDaySetC empty;
    auto const [readCode, readMessage] = thrown([&] { empty.readFile(name + StringC(u".missing")); });
    EXPECT_EQ(readCode, -5771);
    EXPECT_EQ(readMessage, "Error while opening XML file '" + path.string() + ".missing'");
    // The parent folder does not exist, and writing must not create it.
    auto const [noFolderCode, noFolderMessage] =
        thrown([&] { empty.writeFile(StringC::fromUtf8String((folder / "gone" / "x.xml").string())); });
    EXPECT_EQ(noFolderCode, -5771);
    EXPECT_EQ(noFolderMessage,
              "Error while creating XML file '" + (folder / "gone" / "x.xml").string() + "'");

    // The old file itself stays writable. The write has to fail all the same, because it needs to
    // create an entry in the folder and does not overwrite the old file in place.
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A superuser can write despite the permissions, so the failure cannot be provoked. `TearDown`
    // still runs after the skip and restores the rights.
    if (::access(folder.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    auto const [code, message] = thrown([&] { empty.writeFile(name); });
    EXPECT_EQ(code, -5771);
    EXPECT_EQ(message, "Error while creating XML file '" + path.string() + "'");
    EXPECT_EQ(fileBytes(path), old);
}

} // namespace

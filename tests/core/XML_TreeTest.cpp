// The XML tree: how nodes are written, how documents are read into nodes, and the files.
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "core/XML_File.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string utf8(const StringC& text)
{
    BytestringC bytes;
    bytes.encodeUTF8(text, false);
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

// A file that cannot be opened gives an empty string, so a comparison with expected content fails
// instead of the helper. Binary mode keeps the line ends as they are on disk.
std::string fileContent(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        // mkdtemp overwrites the six X in place, so it needs a writable string. The directory it
        // makes is unique, which lets tests use plain file names without meeting each other.
        std::string pattern = (std::filesystem::temp_directory_path() / "brevantis_xml_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    StringC name(const char* file) const { return StringC((path / file).string()); }
};

// Nothing here deletes the node: the tests hand it straight to a list with AddAsPointer. Elements
// made this way are pretty from the start, as the indentation tests rely on.
XML_Bit* element(const char16_t* name, const char16_t* text)
{
    return new XML_Bit(name, text);
}

// ---- writing

TEST(XML_Tree, WritesElementsByTheirContent)
{
    struct Row {
        std::u16string name;
        std::u16string text;
        int depth;
        bool pretty;
        std::u16string expected;
        const char* why;
    };
    const std::u16string longText(1100, u'x');
    // Depth 2 gives two leading blanks, but just when the node is pretty. Line ends in short texts
    // become references because an XML reader turns a raw carriage return into a line feed; the
    // long row has 1101 units and so keeps its line feed raw.
    const Row rows[] = {
        {u"n", u"", 2, true, u"  <n/>\n", "no text and no children: an empty-element tag"},
        {u"n", u"", 2, false, u"<n/>", "not pretty: no indentation and no line feed"},
        {u"n", u"a\nb\rc", 0, true, u"<n>a&#x0A;b&#x0D;c</n>\n", "short texts keep line ends as references"},
        {u"n", longText + u"\n", 0, false, u"<n>" + longText + u"\n</n>", "texts of 1024 units keep raw line ends"},
        {u"n", u"@&'\"<>", 0, false, u"<n>&#x40;&amp;&apos;&quot;&lt;&gt;</n>", "character data escapes"},
        {u"a=b@c", u"", 0, false, u"<a_b_c/>", "= and @ in element names become name characters"},
        {u"rdf:li", u"", 0, false, u"<rdf:li/>", "a prefixed name stays as it is"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        XML_Bit node(row.name.c_str(), row.text.c_str());
        node.pretty = row.pretty;
        EXPECT_EQ(node.to_String(row.depth).view(), row.expected);
    }
}

TEST(XML_Tree, TextNodesAndInstructions)
{
    XML_Bit text;
    text.kind = XML_KindText;
    text.text = StringC(u"a\nb&");
    // A text node ignores the depth and adds no line feed, as any added blank would become part of
    // the value. Its own line feed stays raw, unlike in the text of a short element.
    EXPECT_EQ(text.to_String(3).view(), u"a\nb&amp;");

    XML_Bit pi;
    pi.kind = XML_KindPI;
    pi.name = StringC(u"tgt");
    pi.text = StringC(u"a<b");
    // The "<" stays unescaped, since XML knows no references inside an instruction. The depth is
    // ignored here too, but a line feed follows.
    EXPECT_EQ(pi.to_String(3).view(), u"<?tgt a<b?>\n");
}

TEST(XML_Tree, ElementWithTextWritesOnlyItsText)
{
    // The text wins: once it is set, the child is left out of the output without any error. Mixed
    // content therefore has to be held as text nodes among the children.
    XML_Bit node(u"n", u"t");
    node.children.AddAsPointer(element(u"child", u"c"));
    EXPECT_EQ(node.to_String(0).view(), u"<n>t</n>\n");
}

TEST(XML_Tree, WritesAttributesLastFirstAndKeepsTheirCharacters)
{
    // The attribute given to the constructor is the first entry of the list, and the list is
    // written from its end. The parser also lists attributes last first, so a document read and
    // written again keeps its order.
    XML_Bit node(u"n", u"", new XML_Attribut(u"first", u"1"));
    node.attributes.AddAsPointer(new XML_Attribut(u"second", u"<\"&'@\r\n>"));
    node.attributes.AddAsPointer(new XML_Attribut(u"th<ird", u"3"));
    // Carriage return and line feed must be references here, because a reader turns raw ones in an
    // attribute into blanks. The apostrophe and the @ stay, although element text escapes both.
    EXPECT_EQ(node.to_String(0).view(),
              u"<n th_ird=\"3\" second=\"&#x3C;&#x22;&amp;'@&#x0D;&#x0A;&#x3E;\" first=\"1\"/>\n");
}

TEST(XML_Tree, IndentsChildrenByTheirOwnFlag)
{
    XML_Bit root(u"root", u"");
    root.children.AddAsPointer(element(u"a", u"1"));
    XML_Bit* inner = root.children.AddAsPointer(element(u"b", u""));
    inner->children.AddAsPointer(element(u"c", u""));
    XML_Bit* flat = root.children.AddAsPointer(element(u"d", u"4"));
    flat->pretty = false;
    // Each level adds one blank. The flat element gets neither indentation nor a line feed, so the
    // root's end tag follows it on the same line.
    EXPECT_EQ(root.to_String(0).view(), u"<root>\n <a>1</a>\n <b>\n  <c/>\n </b>\n<d>4</d></root>\n");
}

TEST(XML_Tree, StartAndStopStrings)
{
    XML_Bit node(u"a=b", u"", new XML_Attribut(u"k", u"v"));
    int depth = 1;
    // The depth is passed by reference and raised for the children to come. to_StopString writes
    // one level less than the depth it gets, so depth 2 gives one blank, and it leaves the
    // variable alone.
    EXPECT_EQ(node.to_StartString(depth).view(), u" <a_b k=\"v\">\n");
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(node.to_StopString(depth).view(), u" </a_b>\n");
    EXPECT_EQ(depth, 2);

    XML_Bit document;
    document.children.AddAsPointer(element(u"x", u""));
    document.children.AddAsPointer(element(u"y", u""));
    depth = 0;
    // A document node has no tag of its own: it writes the start tags of its children, each one
    // level deeper than the last, so two children raise the depth from 0 to 2.
    EXPECT_EQ(document.to_StartString(depth).view(), u"<x>\n <y>\n");
    EXPECT_EQ(depth, 2);
}

TEST(XML_Tree, FindReturnsTheFirstValueOrNothing)
{
    XML_AttributList list;
    // A missing name gives a null string rather than an empty one, so callers can tell it from an
    // attribute with an empty value. Names are compared with case.
    EXPECT_TRUE(list.Find(u"k").is_null());
    list.AddAsPointer(new XML_Attribut(u"k", u"first"));
    list.AddAsPointer(new XML_Attribut(u"k", u"second"));
    EXPECT_EQ(list.Find(StringC(u"k")).view(), u"first");
    EXPECT_TRUE(list.Find(u"K").is_null());
}

TEST(XML_Tree, KillFillTextBits)
{
    auto text = [] {
        XML_Bit* node = new XML_Bit;
        node->kind = XML_KindText;
        node->text = StringC(u" ");
        return node;
    };
    XML_Bit onlyText(u"a", u"");
    onlyText.children.AddAsPointer(text());
    onlyText.KillFillTextBits(false);
    EXPECT_EQ(onlyText.children.count(), 1) << "a text without elements is a value, not filling";

    XML_Bit mixed(u"a", u"");
    mixed.children.AddAsPointer(text());
    XML_Bit* inner = mixed.children.AddAsPointer(element(u"b", u""));
    inner->children.AddAsPointer(text());
    inner->children.AddAsPointer(element(u"c", u""));
    mixed.children.AddAsPointer(text());
    // Both blanks around the inner element go, since an element stands beside them. The pointer to
    // the inner node is used again afterwards, so removing its siblings must leave it valid.
    mixed.KillFillTextBits(false);
    ASSERT_EQ(mixed.children.count(), 1);
    EXPECT_EQ(inner->children.count(), 2) << "not recursive";
    mixed.KillFillTextBits(true);
    EXPECT_EQ(inner->children.count(), 1);
}

TEST(XML_Tree, KillPI)
{
    auto pi = [] {
        XML_Bit* node = new XML_Bit;
        node->kind = XML_KindPI;
        return node;
    };
    XML_Bit document;
    document.children.AddAsPointer(pi());
    XML_Bit* a = document.children.AddAsPointer(element(u"a", u""));
    a->children.AddAsPointer(pi());
    // Without recursion just the document's own instruction goes; the one inside the element needs
    // the second call.
    document.KillPI(false);
    EXPECT_EQ(document.children.count(), 1);
    EXPECT_EQ(a->children.count(), 1);
    document.KillPI(true);
    EXPECT_EQ(a->children.count(), 0);
}

TEST(XML_Tree, Utf8OfPairsAndOfUnpairedSurrogates)
{
    // Starts with other content to show that to_UTF8 replaces the buffer instead of appending; the
    // second call below reuses it for the same reason.
    BytestringC out("stale");
    XML_Bit pair(u"n", u"\U0001F600");
    pair.to_UTF8(out, 0);
    // The character is two UTF-16 units but must come out as one sequence of four bytes, not as
    // two encoded halves.
    EXPECT_EQ(std::string(out.c_str(), out.length()), "<n>\xF0\x9F\x98\x80</n>\n");
    // An unpaired surrogate is no character XML can hold: it is written as a blank.
    const char16_t broken[] = {u'a', 0xD800, 0};
    XML_Bit unpaired(u"n", broken);
    unpaired.to_UTF8(out, 1);
    EXPECT_EQ(std::string(out.c_str(), out.length()), " <n>a </n>\n");
}

// ---- files

TEST(XML_File, EmptyDocumentIsTheDeclarationLine)
{
    TempDir dir;
    {
        XML_File file;
        file.standalone = false;
        EXPECT_EQ(file.to_String().view(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        EXPECT_TRUE(file.writeFile(dir.name("empty.xml")));
    }
    const std::string content = fileContent(dir.path / "empty.xml");
    // writeFile puts standalone="yes" into the declaration although the flag is false, while
    // to_String follows the flag.
    EXPECT_EQ(content, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    // The line has 55 characters and a line feed, so no byte-order mark stands before it.
    EXPECT_EQ(content.size(), 56u);
}

// An order of thousands of statements is a text of hundreds of thousands of units: it is made once at
// its size, without a growth reserve, and leaves the program-wide waste allowance as it was.
TEST(XML_File, LongDocumentTextIsMadeAtItsSize)
{
    const int32_t savedMaxwaste = StringC::maxwaste;
    XML_File file;
    XML_Bit* root = file.children.AddAsPointer(element(u"r", u""));
    for (int i = 0; i < 20000; ++i)
        root->children.AddAsPointer(element(u"item", u"value"));
    // Each item takes 20 units with its blank and line feed, so the text is about 400,000 units
    // long.
    const StringC text = file.to_String();
    const std::u16string declaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // The qualified call goes past the file's own to_String and gives the tree without the
    // declaration.
    EXPECT_EQ(text.view(), declaration + std::u16string(file.XML_Bit::to_String(0).view()));
    EXPECT_GT(text.length(), 65536);
    // The one extra unit is room for the terminator.
    EXPECT_EQ(text.capacity(), text.length() + 1);
    EXPECT_EQ(StringC::maxwaste, savedMaxwaste);
}

TEST(XML_File, WritesTheWholeDocumentInUtf8)
{
    TempDir dir;
    XML_File file;
    // With a kind and a name the file node is itself the root element, so its children are written
    // one level in. Its pretty flag has to be set, as a file starts without it.
    file.kind = XML_KindElement;
    file.name = StringC(u"r");
    file.pretty = true;
    file.children.AddAsPointer(element(u"a", u"\u00E4\u20AC"));
    ASSERT_TRUE(file.writeFile(dir.name("doc.xml")));
    EXPECT_EQ(fileContent(dir.path / "doc.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<r>\n <a>\xC3\xA4\xE2\x82\xAC</a>\n</r>\n");
}

// A write that fails after the file was opened is a failure, not a success.
TEST(XML_File, ReportsFailedWrites)
{
    TempDir dir;
    XML_File file;
    file.kind = XML_KindElement;
    file.name = StringC(u"r");
    file.text = StringC(std::u16string(4000, u'x'));
    EXPECT_FALSE(file.writeFile(dir.name("missing/doc.xml")));

    // A file size limit makes the write itself fail once the file is open.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process; once ignored, the write beyond the limit returns an
    // error that writeFile can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The 4000 characters do not fit into 1000 bytes. Just the soft limit is lowered, so the old
    // value can be restored without special rights.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = file.writeFile(dir.name("big.xml"));
    // The limit holds for the whole process, so it and the signal handler are put back before
    // anything is checked or reported.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "neither a half-written file nor a temporary one stays";
    // The same object writes again at once, so a failed attempt must leave no state behind.
    EXPECT_TRUE(file.writeFile(dir.name("big.xml")));
}

// A document written to a link lands in the file the link names; one written to a device goes
// into the device, which stays.
TEST(XML_File, WritesThroughALinkAndIntoADevice)
{
    TempDir dir;
    XML_File file;
    file.kind = XML_KindElement;
    file.name = StringC(u"r");
    { std::ofstream(dir.path / "real.xml") << "old"; }
    std::filesystem::create_symlink("real.xml", dir.path / "doc.xml");
    ASSERT_TRUE(file.writeFile(dir.name("doc.xml")));
    // A writer that renames a finished temporary file over the given name would replace the link
    // itself, so the link has to be resolved first. The same would happen to the device below.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "doc.xml"));
    EXPECT_EQ(fileContent(dir.path / "real.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<r/>");

    EXPECT_TRUE(file.writeFile(StringC(u"/dev/null")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(XML_File, StreamedWriting)
{
    TempDir dir;
    XML_File file;
    file.kind = XML_KindElement;
    file.name = StringC(u"copy");
    file.pretty = true;
    // The calls have a fixed order: writeStartFile writes the declaration and the root's start
    // tag, each writeBit adds one child at depth 1, and writeStop writes the end tag and closes
    // the file.
    ASSERT_TRUE(file.writeStartFile(dir.name("stream.xml")));
    XML_Bit first(u"doc", u"1");
    XML_Bit second(u"doc", u"2");
    EXPECT_TRUE(file.writeBit(first));
    EXPECT_TRUE(file.writeBit(second));
    EXPECT_TRUE(file.writeStop());
    EXPECT_FALSE(file.writeBit(first)) << "the file is closed after its end tag";
    EXPECT_EQ(fileContent(dir.path / "stream.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<copy>\n <doc>1</doc>\n <doc>2</doc>\n</copy>\n");
}

// ---- reading

TEST(XML_File, ReadsNodesAsTheParserDeliversThem)
{
    XML_File file;
    StringC error;
    ASSERT_EQ(file.readString(BytestringC("<!--c--><a x=\"1\" y=\"2\"><b>t<!--n-->u</b> <c/><d></d><?p q?></a>"), error), 1);
    EXPECT_TRUE(error.is_null());
    ASSERT_EQ(file.children.count(), 2);
    EXPECT_EQ(file.children[0].kind, XML_KindDocument) << "a comment is an empty document node";
    const XML_Bit& a = file.children[1];
    EXPECT_EQ(a.kind, XML_KindElement);
    // Nodes that were read are not pretty, so writing them adds no indentation to the document's
    // own blanks. An instruction still gets its line feed, which is why one stands before the end
    // tag in the last check.
    EXPECT_FALSE(a.pretty);
    ASSERT_EQ(a.children.count(), 5);
    EXPECT_EQ(a.children[0].text.view(), u"tu") << "texts around a comment are joined";
    // The blank between two elements is kept as a text node of its own and counts among the five
    // children, whereas the text of an element without child elements goes into its text field.
    EXPECT_EQ(a.children[1].kind, XML_KindText);
    // The flag keeps apart <c/> and <d></d>, which are both written as empty-element tags.
    EXPECT_TRUE(a.children[2].emptyTag);
    EXPECT_FALSE(a.children[3].emptyTag);
    EXPECT_TRUE(a.children[3].text.is_null());
    EXPECT_EQ(a.children[4].kind, XML_KindPI);
    EXPECT_EQ(a.attributes.Find(u"y").view(), u"2");
    // Written back in one piece, attributes in their document order.
    EXPECT_EQ(a.to_String(0).view(), u"<a x=\"1\" y=\"2\"><b>tu</b> <c/><d/><?p q?>\n</a>");
}

TEST(XML_File, AttributeValuesSurviveAWriteAndARead)
{
    const StringC value(u"a\r\nb\"<c>&d");
    XML_Bit node(u"n", u"", new XML_Attribut(StringC(u"v"), value));
    XML_File file;
    StringC error;
    BytestringC bytes;
    // The bytes carry no declaration, so the parser takes them as UTF-8. The line ends survive
    // because they are written as references.
    node.to_UTF8(bytes, 0);
    ASSERT_EQ(file.readString(bytes, error), 1) << utf8(error);
    ASSERT_EQ(file.children.count(), 1);
    EXPECT_EQ(file.children[0].attributes.Find(u"v"), value);
}

TEST(XML_File, ReadErrors)
{
    XML_File missing;
    StringC error;
    EXPECT_EQ(missing.readFile(StringC(u"/nonexistent/a.xml"), error), 0);
    EXPECT_EQ(error.view(), u"error opening XML file /nonexistent/a.xml");

    XML_File broken;
    EXPECT_EQ(broken.readString(BytestringC("<?x y?><a><b></c></a>"), error), 0);
    EXPECT_NE(utf8(error).find("Mismatched end tag"), std::string::npos);
    // The unfinished element is not added, but the children are not cleared either, so a caller
    // must go by the return value and not by the count.
    EXPECT_EQ(broken.children.count(), 1) << "the node read before the error stays";
}

// Nesting is limited so that no document can overflow the stack of the tree's recursive walks.
TEST(XML_File, DeepNestingIsAnErrorNotACrash)
{
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return BytestringC(text);
    };
    XML_File deepest;
    StringC error;
    ASSERT_EQ(deepest.readString(nested(1000), error), 1);
    // Each level takes three units for its start tag and four for its end tag, 7000 in all; the
    // innermost takes four instead of seven, which leaves 6997.
    EXPECT_EQ(deepest.XML_Bit::to_String(0).length(), 7000 - 3) << "the innermost element is written <a/>";

    XML_File tooDeep;
    EXPECT_EQ(tooDeep.readString(nested(1001), error), 0);
    EXPECT_EQ(error.view(), u"Elements nested too deeply");
    // The limit has to act while reading: a check after a tree of this depth was built would come
    // too late.
    EXPECT_EQ(tooDeep.readString(nested(100000), error), 0);
}

TEST(XML_File, ReadingAgainAppends)
{
    TempDir dir;
    std::ofstream(dir.path / "in.xml") << "<?xml version=\"1.0\"?>\n<a>\xC3\xA4</a>\n";
    XML_File file;
    StringC error;
    ASSERT_EQ(file.readFile(dir.name("in.xml"), error), 1);
    ASSERT_EQ(file.readFile(dir.name("in.xml"), error), 1);
    // readFile does not clear the children, so a caller who wants just the new document needs a
    // fresh object. The line feeds outside the root make no nodes.
    ASSERT_EQ(file.children.count(), 2);
    EXPECT_EQ(file.children[1].text.view(), u"\u00E4");
}

} // namespace

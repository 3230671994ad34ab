// The reading layer over the XML parser: handles, flat items, file names and the refusal to load
// anything a document points to.
#include "core/XML_Parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Null becomes an empty string, because building a std::u16string from a null pointer is
// undefined; a test using this cannot tell a null text from an empty one.
std::u16string textOf(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

// Owns a handle for the length of a test.
struct Reader {
    cXML_ReadHandle* handle = nullptr;
    // Keeps the document in memory while the handle is in use, since the open call is given just a
    // pointer and a length.
    std::string bytes;
    // The body runs before the members are destroyed, so the handle is closed while the bytes
    // still exist. A handle that is still null is accepted.
    ~Reader() { cXML_CloseEstablishment(handle); }
    int openString(std::string text)
    {
        bytes = std::move(text);
        return cXML_OpenEstablishmentFromString(bytes.data(), static_cast<int>(bytes.size()), handle);
    }
};

struct TempFile {
    std::filesystem::path path;
    TempFile(const std::string& name, const std::string& content)
        : path(std::filesystem::temp_directory_path() / name)
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // it, so the file is complete when the constructor returns.
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { std::filesystem::remove(path); }
};

TEST(XML_Parser, FileNamesBecomeSystemIdentifiers)
{
    struct Row {
        const char* name;
        const char* expected;
        const char* why;
    };
    const Row rows[] = {
        {"/tmp/a.xml", "file:////tmp/a.xml", "an absolute path gives four slashes in a row"},
        {"C:\\dir\\a.xml", "file:///C:/dir/a.xml", "a drive path gets forward slashes"},
        {"dir/a.xml", "dir/a.xml", "a relative name stays"},
        {"/ab", "/ab", "fewer than 4 characters stay"},
        {"\\\\srv\\a.xml", "\\\\srv\\a.xml", "a name beginning with a backslash stays"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(cXML_SystemIdOfFileName(row.name), row.expected);
    }
}

TEST(XML_Parser, MissingFileReportsTheNameAsGiven)
{
    cXML_ReadHandle* handle = nullptr;
    EXPECT_EQ(cXML_OpenEstablishment("/nonexistent/dir/x.xml", handle), 0);
    // A failed open still leaves a handle, which carries the error text, so the caller has to
    // close it in this case too.
    ASSERT_NE(handle, nullptr);
    EXPECT_STREQ(handle->errorText, "error opening XML file /nonexistent/dir/x.xml");
    EXPECT_EQ(cXML_CloseEstablishment(handle), 1);
    EXPECT_EQ(cXML_CloseEstablishment(nullptr), 0);
}

TEST(XML_Parser, AnOpenHandleIsNotOpenedAgain)
{
    Reader reader;
    ASSERT_EQ(reader.openString("<a/>"), 1);
    cXML_ReadHandle* before = reader.handle;
    EXPECT_EQ(cXML_OpenEstablishmentFromString("<b/>", 4, reader.handle), 0);
    EXPECT_EQ(reader.handle, before);
}

TEST(XML_Parser, ReadsAbsoluteFileAsTrees)
{
    TempFile file("brevantis_xmlparser_tree.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!-- top -->\n<r a=\"1\" b=\"\xC3\xA4\"><c>x<!--n-->y</c><?tgt some data?><e/></r>\n");
    cXML_ReadHandle* handle = nullptr;
    ASSERT_EQ(cXML_OpenEstablishment(file.path.c_str(), handle), 1);

    // Each call reads one whole top-level node with everything below it. The XML declaration and
    // the line feeds between nodes yield no item, so the comment comes first.
    ASSERT_EQ(cXML_ReadBit_Tree(handle), 1);
    EXPECT_EQ(handle->current->type, cXML_Comment);
    EXPECT_EQ(textOf(handle->current->text1), u" top ");

    ASSERT_EQ(cXML_ReadBit_Tree(handle), 1);
    const cXML_Bit* root = handle->current;
    EXPECT_EQ(root->type, cXML_Start);
    EXPECT_EQ(textOf(root->elementName), u"r");
    // The parser lists attributes from the last written to the first.
    ASSERT_EQ(root->attributeCount, 2);
    EXPECT_EQ(textOf(root->attributes[0]->name), u"b");
    EXPECT_EQ(textOf(root->attributes[0]->value), u"\u00E4");
    EXPECT_EQ(textOf(root->attributes[1]->name), u"a");
    ASSERT_EQ(root->childCount, 3);
    const cXML_Bit* c = root->children[0];
    EXPECT_EQ(c->parent, root);
    ASSERT_EQ(c->childCount, 3);
    EXPECT_EQ(c->children[1]->type, cXML_Comment);
    EXPECT_EQ(root->children[1]->type, cXML_PI);
    EXPECT_EQ(textOf(root->children[1]->text1), u"tgt");
    EXPECT_EQ(textOf(root->children[1]->text2), u"some data");
    EXPECT_EQ(root->children[2]->type, cXML_Empty);
    EXPECT_GT(cXML_GetSourcePosition(handle), 0);

    // The end shows in the return value 0; current then points to an EOF item, not to null.
    EXPECT_EQ(cXML_ReadBit_Tree(handle), 0);
    EXPECT_EQ(handle->current->type, cXML_EOF);
    cXML_CloseEstablishment(handle);
}

TEST(XML_Parser, ReadsSingleItems)
{
    Reader reader;
    ASSERT_EQ(reader.openString("<a k=\"v\">t<b/></a>"), 1);
    std::vector<int> types;
    while (cXML_ReadBit(reader.handle))
        types.push_back(reader.handle->current->type);
    // The tag <b/> gives a single item, not a start and an end. The loop ends on the return value
    // 0, so the EOF item is not in the list.
    EXPECT_EQ(types, (std::vector<int>{cXML_Start, cXML_PCData, cXML_Empty, cXML_End}));
}

TEST(XML_Parser, ErrorItemCarriesTheParserMessage)
{
    Reader reader;
    ASSERT_EQ(reader.openString("<a><b></c></a>"), 1);
    // A syntax error is delivered with return value 1, like a node, so callers must look at the
    // type as well.
    ASSERT_EQ(cXML_ReadBit_Tree(reader.handle), 1);
    EXPECT_EQ(reader.handle->current->type, cXML_Error);
    ASSERT_NE(reader.handle->current->message, nullptr);
    EXPECT_NE(std::string(reader.handle->current->message).find("Mismatched end tag"), std::string::npos);
}

// A document cut off inside an ENTITY declaration of its internal DTD subset ends with the
// parser's error item. (The parser itself drops the doctype name on this path; nothing outside it
// can free that: see tests/sanitizers/lsan.supp.)
TEST(XML_Parser, DocumentCutOffInsideTheInternalSubsetIsAnError)
{
    std::ifstream in(BREVANTIS_SOURCE_DIR "/tests/fuzz/repro/xml/dtd-cut-in-entity.xml", std::ios::binary);
    // The parentheses around the first iterator are needed: without them the line would declare a
    // function instead of a string.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    Reader reader;
    ASSERT_EQ(reader.openString(bytes), 1);
    ASSERT_EQ(cXML_ReadBit_Tree(reader.handle), 1);
    EXPECT_EQ(reader.handle->current->type, cXML_Error);
    ASSERT_NE(reader.handle->current->message, nullptr);
    EXPECT_EQ(cXML_ReadBit_Tree(reader.handle), 0) << "nothing is read after the error";
}

TEST(XML_Parser, RejectedStartGivesParsingError)
{
    Reader reader;
    // An unknown encoding already fails the open call and leaves its message in errorText, unlike
    // a syntax error further on, which arrives as an error item while reading.
    EXPECT_EQ(reader.openString("<?xml version=\"1.0\" encoding=\"no-such-code\"?><a/>"), 0);
    ASSERT_NE(reader.handle->errorText, nullptr);
    EXPECT_EQ(std::string(reader.handle->errorText).rfind("error parsing XML file ", 0), 0u);
    EXPECT_EQ(cXML_ReadBit_Tree(reader.handle), 0);
}

// A document that names an external entity or a remote DTD reads as if they were empty: nothing
// outside the document is opened.
TEST(XML_Parser, ExternalEntitiesAndRemoteDtdAreNotRead)
{
    // The file exists and is readable, so if the entity were loaded its content would show up
    // between the first pair of brackets.
    TempFile secret("brevantis_xmlparser_secret.txt", "SECRET");
    Reader reader;
    ASSERT_EQ(reader.openString("<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/none.dtd\" [\n"
                                "<!ENTITY ext SYSTEM \"" + secret.path.string() + "\">\n"
                                "<!ENTITY in \"inner\">]>\n<a>[&ext;][&in;]</a>"),
              1);
    ASSERT_EQ(cXML_ReadBit_Tree(reader.handle), 1);
    EXPECT_EQ(reader.handle->current->type, cXML_DTD);
    ASSERT_EQ(cXML_ReadBit_Tree(reader.handle), 1);
    const cXML_Bit* a = reader.handle->current;
    ASSERT_EQ(a->type, cXML_Start);
    std::u16string text;
    // The text may be split into several children where entities begin and end, so the pieces are
    // joined: "[", nothing for ext, "][", "inner" for in, and "]".
    for (int i = 0; i < a->childCount; ++i)
        text += textOf(a->children[i]->text1);
    EXPECT_EQ(text, u"[][inner]");
}

TEST(XML_Parser, Utf16InputIsDecoded)
{
    static const char bytes[] = "\xFF\xFE<\0a\0>\0\xAC\x20<\0/\0a\0>\0";
    // The length is given because the text contains zero bytes; a construction from the pointer
    // alone would stop after three bytes. Subtracting 1 drops the literal's own terminator but
    // keeps the written zero that completes the last '>'.
    const std::string utf16le(bytes, sizeof bytes - 1);
    Reader reader;
    ASSERT_EQ(reader.openString(utf16le), 1);
    ASSERT_EQ(cXML_ReadBit_Tree(reader.handle), 1);
    ASSERT_EQ(reader.handle->current->childCount, 1);
    EXPECT_EQ(textOf(reader.handle->current->children[0]->text1), u"\u20AC");
}

TEST(XML_Parser, ByteHelpers)
{
    EXPECT_STREQ(CombineStrings("ab", nullptr).get(), "ab");
    EXPECT_STREQ(CombineStrings(nullptr, "cd").get(), "cd");
    EXPECT_STREQ(CombineStrings("ab", "cd").get(), "abcd");
    // U+00E4 becomes the single byte E4, while the euro sign is replaced by an X.
    EXPECT_STREQ(cXML_Unicode2WinLatin1(u"a\u00E4\u20ACb").get(), "a\xE4Xb");
    EXPECT_STREQ(cXML_GetVersion(), "1.4.8.b");
    EXPECT_EQ(cXML_GetSourcePosition(nullptr), 0);
}

} // namespace

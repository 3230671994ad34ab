// Entity expansion in XML documents: ordinary entities read as before, while documents whose
// entities would expand without bound end reading with an error, quickly and in little memory,
// through the tree reader, files and the item-by-item reader alike.
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "core/XML_File.h"
#include "core/XML_Parser.h"

#include <gtest/gtest.h>

#include "ScratchDirectory.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// "Billion laughs": ten entities, each naming the one before ten times; the last one expands to
// three billion characters. The prolog up to the end of the declarations, the subset left open.
std::string laughsDeclarations()
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY a \"lol\">\n";
    for (char name = 'b'; name <= 'j'; ++name) {
        text += std::string("<!ENTITY ") + name + " \"";
        for (int i = 0; i < 10; ++i)
            text += std::string("&") + static_cast<char>(name - 1) + ";";
        text += "\">\n";
    }
    return text;
}

// The laughs with the last entity referenced in `use`.
std::string nestedLaughs(const std::string& use)
{
    return laughsDeclarations() + "]>\n" + use + "\n";
}

// One entity within the per-entity limit, referenced `count` times in the content.
std::string repeatedEntity(int length, int count)
{
    std::string text = "<!DOCTYPE r [<!ENTITY e \"" + std::string(static_cast<std::size_t>(length), 'x') + "\">]><r>";
    for (int i = 0; i < count; ++i)
        text += "&e;";
    return text + "</r>";
}

// A chain of `depth` entities, each naming the next once.
std::string entityChain(int depth)
{
    std::string text = "<!DOCTYPE r [";
    for (int i = 1; i < depth; ++i)
        text += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i + 1) + ";\">";
    text += "<!ENTITY e" + std::to_string(depth) + " \"end\">]><r>&e1;</r>";
    return text;
}

std::string utf8(const StringC& text)
{
    BytestringC bytes;
    bytes.encodeUTF8(text, false);
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

// Reads the document into a tree; the error text, empty on success.
std::string readError(const std::string& document)
{
    XML_File file;
    StringC error;
    const int read = file.readString(BytestringC(document), error);
    EXPECT_EQ(read == 1, error.length() == 0);
    return utf8(error);
}

TEST(XML_Entities, OrdinaryEntitiesAreExpanded)
{
    const std::string document = "<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE r [<!ENTITY co \"Brevantis &amp; Co\"><!ENTITY sig \"&co; &#169;\">"
                                 "<!ENTITY name \"&#x263A;\">]>\n"
                                 "<r a=\"&sig;|&lt;&#65;\"><t>&sig;&sig; &name;</t><u>&amp;&gt;&apos;</u></r>\n";
    XML_File file;
    StringC error;
    ASSERT_EQ(file.readString(BytestringC(document), error), 1) << utf8(error);
    const XML_Bit* root = nullptr;
    for (int i = 0; i < file.children.count(); ++i)
        if (file.children[i].name.view() == u"r")
            root = &file.children[i];
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->attributes.Find(u"a").view(), u"Brevantis & Co \u00A9|<A");
    ASSERT_GE(root->children.count(), 2);
    EXPECT_EQ(root->children[0].text.view(), u"Brevantis & Co \u00A9Brevantis & Co \u00A9 \u263A");
    EXPECT_EQ(root->children[1].text.view(), u"&>'");

    EXPECT_EQ(readError(entityChain(16)), "") << "references nested 16 deep are read";
    EXPECT_EQ(readError(repeatedEntity(1000, 1000)), "") << "a megabyte from a short document is read";
}

TEST(XML_Entities, UnboundedExpansionIsRefused)
{
    struct Row {
        std::string document;
        const char* message;
        const char* why;
    };
    const Row rows[] = {
        {nestedLaughs("<r>&j;</r>"), "Entity expansion too large", "nested entities in content"},
        {nestedLaughs("<r v=\"&j;\"/>"), "Entity expansion too large", "nested entities in an attribute"},
        {nestedLaughs("<r/>"), "Entity expansion too large", "declared but never used"},
        {repeatedEntity(60000, 2000), "Entity expansion too large", "an entity within the limit, repeated"},
        {repeatedEntity(70000, 1), "Entity expansion too large", "one entity beyond the limit"},
        {entityChain(17), "Entity references nested too deeply", "a chain of 17 entities"},
        {entityChain(1000), "Entity references nested too deeply", "a long chain, measured from either end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(readError(row.document), row.message);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

// `count` declarations of short entities, general or parameter ones.
std::string manyDeclarations(int count, const char* kind)
{
    std::string text = "<!DOCTYPE r [\n";
    for (int i = 0; i < count; ++i)
        text += std::string("<!ENTITY ") + kind + "e" + std::to_string(i) + " \"x\">\n";
    return text + "]><r/>";
}

// The same document in UTF-16, little-endian with a byte-order mark.
std::string utf16(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// The parser expands attribute defaults while it reads the DTD, and looks entities up in a list:
// both are bounded before it sees the document.
TEST(XML_Entities, HostileInternalSubsetsAreRefusedBeforeTheParserReadsThem)
{
    const std::string laughsInDefault = laughsDeclarations() + "<!ATTLIST r v CDATA \"&j;\">]><r/>";
    // The laughs again, declared by a parameter entity, their references made by character references.
    std::string hiddenLaughs = "<!DOCTYPE r [<!ENTITY % d \"<!ENTITY a 'lol'>";
    for (char name = 'b'; name <= 'j'; ++name) {
        hiddenLaughs += std::string("<!ENTITY ") + name + " '";
        for (int i = 0; i < 10; ++i)
            hiddenLaughs += std::string("&#38;") + static_cast<char>(name - 1) + ";";
        hiddenLaughs += "'>";
    }
    hiddenLaughs += "\">%d;<!ATTLIST r v CDATA '&j;'>]><r/>";
    const std::string deepChain = entityChain(40);
    struct Row
    {
        std::string document;
        const char* message; // null for an error of the parser's own
        const char* why;
    };
    const Row rows[] = {
        {laughsInDefault, "Entity expansion too large", "nested entities in an ATTLIST default"},
        {laughsDeclarations() + "<!ATTLIST r v CDATA #FIXED '&j;'>", "Entity expansion too large",
         "the same in a fixed default of a subset cut short"},
        {hiddenLaughs, "Entity expansion too large", "declared by a parameter entity"},
        {deepChain.substr(0, deepChain.find("]>")) + "<!ATTLIST r v CDATA '&e1;'>]><r/>",
         "Entity references nested too deeply", "a deep chain in a default"},
        {utf16(laughsInDefault), "Entity expansion too large", "a UTF-16 document"},
        {"\xEF\xBB\xBF" + laughsInDefault, "Entity expansion too large",
         "a UTF-8 document with a byte-order mark"},
        {manyDeclarations(1025, ""), "Too many entity declarations", "1025 general entities"},
        {manyDeclarations(20000, "% "), "Too many entity declarations", "20000 parameter entities"},
        {"<!DOCTYPE r [<!ENTITY a \"" + std::string(300000, '&') + "\"><!ATTLIST r v CDATA '&a;'>]><r/>",
         nullptr, "ampersands without end, scanned in one pass"},
        {"<!DOCTYPE r [<!ENTITY a \"" + std::string(300000, '&') +
             ";\"><!ATTLIST r v CDATA '&#38#&a;'>]><r/>",
         nullptr, "ampersands before one far semicolon"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const auto start = std::chrono::steady_clock::now();
        if (row.message == nullptr)
            EXPECT_NE(readError(row.document), "") << "the parser's own error";
        else
            EXPECT_EQ(readError(row.document), row.message);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

TEST(XML_Entities, OrdinaryInternalSubsetsPassTheScan)
{
    const std::string dtd =
        "<?xml version=\"1.0\"?>\n<!-- <!ENTITY no \"]>\"> -->\n<!DOCTYPE r SYSTEM \"r[1].dtd\" [\n"
        "<!ELEMENT r (#PCDATA)>\n<!ENTITY co \"Brevantis &amp; Co\">\n<!ENTITY % common \"<!ENTITY sig '&co; "
        ">'>\">\n"
        "%common;\n<?pi x?>\n<!ATTLIST r a CDATA \"&sig;\" b (x|y) 'x' c CDATA #IMPLIED>\n]>\n"
        "<r>&sig;</r>\n";
    XML_File file;
    StringC error;
    ASSERT_EQ(file.readString(BytestringC(dtd), error), 1) << utf8(error);
    ASSERT_GE(file.children.count(), 1);
    const XML_Bit& root = file.children[file.children.count() - 1];
    EXPECT_EQ(root.text.view(), u"Brevantis & Co >");

    EXPECT_EQ(readError(manyDeclarations(1024, "")), "") << "1024 declarations are read";
    // A subset longer than the first bytes scanned is read to its end.
    const std::string longEntity = "<!DOCTYPE r [<!ENTITY e \"" + std::string(60000, 'x') + "\">";
    EXPECT_EQ(readError(longEntity + "<!ATTLIST r v CDATA '&e;&e;'>]><r/>"), "")
        << "a long entity twice in a default";
}

TEST(XML_Entities, RecursiveEntityIsTheParsersError)
{
    const std::string error = readError("<!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><r>&a;</r>");
    EXPECT_NE(error.find("ecursive"), std::string::npos) << error;
}

TEST(XML_Entities, FilesAndTheItemReaderAreBoundedToo)
{
    const ScratchDirectory scratch;
    const std::filesystem::path path = scratch.write("laughs.xml", nestedLaughs("<r>&j;</r>"));
    XML_File file;
    StringC error;
    EXPECT_EQ(file.readFile(StringC(path.string()), error), 0);
    EXPECT_EQ(utf8(error), "Entity expansion too large");

    // Item by item: the refusal is an error item, after which the reader ends.
    cXML_ReadHandle* handle = nullptr;
    ASSERT_EQ(cXML_OpenEstablishment(path.string().c_str(), handle), 1);
    int errors = 0;
    int items = 0;
    while (cXML_ReadBit(handle) && items < 1000) {
        ++items;
        if (handle->current->type == cXML_Error) {
            ++errors;
            EXPECT_STREQ(handle->current->message, "Entity expansion too large");
        }
    }
    EXPECT_EQ(errors, 1);
    EXPECT_LT(items, 1000);
    cXML_CloseEstablishment(handle);

    // Many small pieces of entity text in content are counted across items.
    const std::string repeated = repeatedEntity(60000, 2000);
    handle = nullptr;
    ASSERT_EQ(cXML_OpenEstablishmentFromString(repeated.data(), static_cast<int>(repeated.size()), handle), 1);
    items = 0;
    errors = 0;
    while (cXML_ReadBit(handle) && items < 100000) {
        ++items;
        errors += handle->current->type == cXML_Error;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_LT(items, 100000);
    cXML_CloseEstablishment(handle);
}

} // namespace

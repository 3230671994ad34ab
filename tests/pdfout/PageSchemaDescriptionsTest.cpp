// The page packets' schemas described once in the document's packet: the properties of all pages
// gathered once each, a conflicting description left to the page, and the entries placed inside
// the document packet's one extension schema container.
#include "pdfout/PageSchemaDescriptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string u8(StringC const& text)
{
    return text.toStdUtf8String();
}

size_t occurrences(std::string const& text, std::string const& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

void add(RDFFieldList& fields, char16_t const* name, char16_t const* value, char16_t const* type = u"")
{
    auto* field = new RDFField(name, value);
    field->ValueType = type;
    fields.AddAsPointer(field);
}

RDFElementC schema(char16_t const* prefix)
{
    RDFElementC element;
    element.setKnownNameSpace(prefix);
    return element;
}

TEST(PageSchemaDescriptions, EveryProfileButPdfA1DescribesOnceInTheDocumentPacket)
{
    for (const int pdfa : {100, 101})
        EXPECT_FALSE(PageSchemaDescriptions::allowedFor(pdfa)) << pdfa;
    for (const int pdfa : {0, 102, 103, 104, 105, 106, 107})
        EXPECT_TRUE(PageSchemaDescriptions::allowedFor(pdfa)) << pdfa;
}

TEST(PageSchemaDescriptions, EveryPropertyOfEveryPageOnceInsideTheDocumentContainer)
{
    PageSchemaDescriptions descriptions;
    RDFElementC page = schema(u"kvPage");
    RDFElementC archive = schema(u"kvArc");
    RDFFieldList first, second, index;
    add(first, u"duplex", u"off");
    add(first, u"docstart", u"A-1");
    add(second, u"duplex", u"on");
    add(second, u"docstop", u"A-1");
    add(index, u"CUSTOMER", u"42");
    EXPECT_TRUE(descriptions.take(page, first));
    EXPECT_TRUE(descriptions.take(page, second));
    EXPECT_TRUE(descriptions.take(archive, index));

    RDFElementC job = schema(u"kvDoc");
    RDFFieldList statement;
    add(statement, u"JOB", u"7");
    const StringC document =
        job.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(statement);
    const std::string packet = u8(descriptions.describedIn(document));
    EXPECT_EQ(occurrences(packet, "<pdfaExtension:schemas>"), 1u) << packet;
    EXPECT_EQ(occurrences(packet, "<pdfaSchema:prefix>"), 3u) << packet;
    EXPECT_EQ(occurrences(packet, "<pdfaProperty:name>duplex<"), 1u) << packet;
    for (const char* name : {"docstart", "docstop", "CUSTOMER", "JOB"})
        EXPECT_EQ(occurrences(packet, std::string("<pdfaProperty:name>") + name + "<"), 1u) << name;
    // The values stay where they were: the page packets carry them.
    EXPECT_EQ(packet.find("kvPage:duplex"), std::string::npos);

    // Without a container of its own the document packet gets one.
    const std::string alone = u8(descriptions.describedIn(StringC(u" <rdf:Description rdf:about=''/>\n")));
    EXPECT_EQ(occurrences(alone, "<pdfaExtension:schemas>"), 1u) << alone;
    EXPECT_EQ(occurrences(alone, "<pdfaSchema:prefix>"), 2u) << alone;
}

TEST(PageSchemaDescriptions, EveryPageWritesItsValuesUnderPropertiesTheDocumentDeclares)
{
    // Names written alike on one page, the changed one first, and a name on an earlier page that
    // reads like the one the later page would otherwise give its changed name.
    PageSchemaDescriptions descriptions;
    RDFElementC page = schema(u"kvPage");
    RDFFieldList first, second;
    add(first, u"A_B_2", u"1");
    add(second, u"A:B", u"2");
    add(second, u"A_B", u"3");
    ASSERT_TRUE(descriptions.take(page, first));
    ASSERT_TRUE(descriptions.take(page, second));
    // Page by page: the names of the file are given as the pages come.
    std::string values = u8(descriptions.valuesOf(page, first));
    values += u8(descriptions.valuesOf(page, second));
    // The page tickets write their names in lower case.
    const std::string declared = u8(descriptions.describedIn(StringC()));
    for (const char* name : {"a_b_2", "a_b", "a_b_3"}) {
        EXPECT_EQ(occurrences(declared, std::string("<pdfaProperty:name>") + name + "<"), 1u) << declared;
        EXPECT_EQ(occurrences(values, std::string("<kvPage:") + name + ">"), 1u) << values;
    }
    EXPECT_NE(values.find("<kvPage:a_b_2>1<"), std::string::npos) << values;
    EXPECT_NE(values.find("<kvPage:a_b_3>2<"), std::string::npos) << values;
    EXPECT_NE(values.find("<kvPage:a_b>3<"), std::string::npos) << values;
}

TEST(PageSchemaDescriptions, AnotherDescriptionOfAKnownPropertyStaysWithItsPage)
{
    PageSchemaDescriptions descriptions;
    RDFElementC page = schema(u"kvPage");
    RDFFieldList text, number;
    add(text, u"copies", u"1");
    add(number, u"copies", u"2", u"Integer");
    add(number, u"tray", u"3");
    EXPECT_TRUE(descriptions.take(page, text));
    EXPECT_FALSE(descriptions.take(page, number));
    const std::string packet = u8(descriptions.describedIn(StringC()));
    EXPECT_EQ(packet.find("Integer"), std::string::npos) << packet;
    EXPECT_EQ(packet.find(">tray<"), std::string::npos) << packet;
    descriptions.clear();
    EXPECT_TRUE(descriptions.empty());
    EXPECT_EQ(u8(descriptions.describedIn(StringC(u"x"))), "x");
}

} // namespace

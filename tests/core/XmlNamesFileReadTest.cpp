// Names at their bounds as libxml2 reads them from a file. The libxml2 of the platform the program
// ships for reads a file in chunks of 4,000 bytes, and a long name with characters beyond ASCII that
// a chunk ends in can be refused where the same bytes from memory pass. So each name at the bounds
// is put at every offset across the first two chunks and the file is parsed from disk, as xmllint
// and xsltproc read it.
#include "core/XmlNames.h"
#include "ScratchDirectory.h"
#include "core/StringC.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlversion.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Two of libxml2's reading chunks and a little: every place a name can take against a chunk's end.
constexpr std::size_t kOffsetsTried = 8192;

std::u16string repeated(const std::u16string& text, int times)
{
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The name `offset` bytes into the file as an element, an attribute, a prefixed attribute and an
// end tag: the places libxml2 reads a name in.
std::string documentWith(const std::string& name, std::size_t offset)
{
    static const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r xmlns:kv=\"urn:kv\">";
    std::string document = kHead;
    document.append(offset > kHead.size() ? offset - kHead.size() : 0, ' ');
    document += "<" + name + " " + name + "=\"v\" kv:" + name + "=\"w\">text</" + name + ">\n</r>\n";
    return document;
}

// Whether libxml2 reads the file as namespace-well-formed XML.
bool libxml2ReadsFile(const std::string& path)
{
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                               &xmlFreeParserCtxt);
    xmlFreeDoc(xmlCtxtReadFile(context.get(), path.c_str(), nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    return context->wellFormed != 0 && context->nsWellFormed != 0;
}

// The first offset at which libxml2 refuses the file with the name; nothing when it reads it at
// every offset tried. Each file is written anew, never rewritten in place, which keeps the file
// system from flushing it to disk on every round.
std::optional<std::size_t> firstOffsetRefused(const std::string& name, const std::string& path)
{
    for (std::size_t offset = 0; offset < kOffsetsTried; ++offset) {
        std::remove(path.c_str());
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return offset;
        const std::string document = documentWith(name, offset);
        std::fwrite(document.data(), 1, document.size(), file);
        std::fclose(file);
        if (!libxml2ReadsFile(path))
            return offset;
    }
    return std::nullopt;
}

struct BoundCase
{
    const char* what;
    std::u16string dataName;
    std::size_t writtenBytes;
};

TEST(XmlNamesFileRead, NamesAtTheBoundsAreReadFromAFileAtEveryOffset)
{
    const std::u16string cjk = u"\u4E2D";
    const std::u16string umlaut = u"\u00E4";
    const BoundCase rows[] = {
        {"3-byte characters", repeated(cjk, 1000), 249},
        {"3-byte characters filled up with ASCII", repeated(cjk, 83) + std::u16string(20, u'A'), 251},
        {"3-byte characters and a 2-byte one", repeated(cjk, 83) + repeated(umlaut, 20), 251},
        {"3-byte characters, ASCII, then 2-byte ones", repeated(cjk, 83) + u"A" + repeated(umlaut, 20), 250},
        {"2-byte characters", repeated(umlaut, 1000), 250},
        {"2-byte and 3-byte characters by turns", repeated(cjk + umlaut, 500), 250},
        {"ASCII ending in a 3-byte character", std::u16string(248, u'A') + repeated(cjk, 10), 251},
        {"ASCII", std::u16string(2000, u'A'), 1000},
    };
    xmlInitParser();
    ScratchDirectory scratch;
    std::vector<std::optional<std::size_t>> refused(std::size(rows));
    std::vector<std::string> names(std::size(rows));
    {
        // One thread per row keeps the many small reads within a few seconds.
        std::vector<std::jthread> readers;
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            names[i] = XmlNCName(StringC(std::u16string_view(rows[i].dataName))).toStdUtf8String();
            readers.emplace_back([&, i] {
                refused[i] = firstOffsetRefused(names[i], scratch.path("row" + std::to_string(i) + ".xml"));
            });
        }
    }
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(names[i].size(), rows[i].writtenBytes) << "the name is not at its bound";
        EXPECT_FALSE(refused[i].has_value()) << "refused " << *refused[i] << " bytes into the file";
    }
}

// The reading above is the platform's, defect included: one byte more than the bound and this
// libxml2 refuses the name from a file at some offset.
TEST(XmlNamesFileRead, OneByteBeyondTheBoundTheDefectShows)
{
    if (LIBXML_VERSION / 100 != 209)
        GTEST_SKIP() << "libxml2 " << LIBXML_DOTTED_VERSION << " is not the platform's 2.9";
    xmlInitParser();
    ScratchDirectory scratch;
    const std::u16string beyond = repeated(u"\u4E2D", 83) + u"A\u00E4";
    const std::string name = StringC(std::u16string_view(beyond)).toStdUtf8String();
    ASSERT_EQ(name.size(), static_cast<std::size_t>(kXmlNameMaxUtf8Bytes) + 1);
    EXPECT_TRUE(firstOffsetRefused(name, scratch.path("beyond.xml")).has_value());
}

} // namespace

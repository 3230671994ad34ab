// The written form of a file name: each byte that is no UTF-8, and each byte of a character XML
// cannot hold, as "%XX", read back as that byte; a literal "%" escaped only where it would read as
// such a byte, so hrefs of UTF-8 names stay as they were.
#include "core/FileNameReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/TextCodecs.h"
#include "core/XmlCharacters.h"

namespace {

// A name as the program reads it from the system: well-formed UTF-8 as text, every other byte
// escaped.
StringC nameOfBytes(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::u16string units(textcodec::escapingUtf8Units(data, bytes.size()), u'#');
    textcodec::decodeEscapingUtf8(data, bytes.size(), units.data());
    return StringC(units);
}

// The bytes a name gives the system.
std::string bytesOfName(const StringC& name)
{
    const std::u16string_view units = name.view();
    std::string bytes(textcodec::escapingUtf8Size(units.data(), units.size(), u'?'), '#');
    textcodec::encodeEscapingUtf8(units.data(), units.size(), reinterpret_cast<unsigned char*>(bytes.data()),
                                  u'?');
    return bytes;
}

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Whether XML can hold every character of a written name as it is: no escaped byte, no control
// but TAB, LF and CR, no U+FFFE or U+FFFF.
bool xmlHoldsAll(const StringC& written)
{
    return !XmlNeedsCleaning(written);
}

struct Case
{
    std::string nameBytes;
    std::string written;
    const char* why;
};

TEST(FileNameReference, EveryByteFormIsWrittenAsItsBytesAndReadBack)
{
    const Case cases[] = {
        // bytes that are no UTF-8
        {"M\xE4rz_C1_Q1.pdf", "M%E4rz_C1_Q1.pdf", "Latin-1"},
        {"Gr\xFC\xDF"
         "e.pdf",
         "Gr%FC%DFe.pdf", "two Latin-1 letters side by side"},
        {"a\x80"
         "b",
         "a%80b", "a lone continuation byte"},
        {"\xC0\xAF.pdf", "%C0%AF.pdf", "an overlong slash"},
        {"\xED\xA0\x80.pdf", "%ED%A0%80.pdf", "an encoded surrogate"},
        {"\xED\xA0\xBD\xED\xB8\x80.pdf", "%ED%A0%BD%ED%B8%80.pdf", "a CESU pair"},
        {"\xF4\x90\x80\x80.pdf", "%F4%90%80%80.pdf", "above U+10FFFF"},
        {"\xE2\x82"
         "x.pdf",
         "%E2%82x.pdf", "a sequence that breaks off"},
        {"x\xE2\x82", "x%E2%82", "a sequence cut by the end of the name"},
        {"\xFF", "%FF", "FF"},
        {"/out/\xFC\xC3\xA4\xFC/a.pdf", "/out/%FCä%FC/a.pdf", "UTF-8 between escaped bytes stays text"},
        // UTF-8 names are written as they are
        {"Rechnungen_März.pdf", "Rechnungen_März.pdf", "UTF-8"},
        {"in\xF0\x9F\x98\x80.pdf", "in\xF0\x9F\x98\x80.pdf", "a character beyond the basic plane"},
        {"a b&c<d>\"e'.pdf", "a b&c<d>\"e'.pdf", "markup is the XML writer's business"},
        {"100%.pdf", "100%.pdf", "a percent sign"},
        {"a%20b.pdf", "a%20b.pdf", "an ASCII escape is no byte of a name"},
        {"%41%7F", "%41%7F", "nor are ASCII bytes"},
        {"%C3%A4.pdf", "%C3%A4.pdf", "an escape run that is UTF-8 stays text"},
        {"%c3%a4.pdf", "%c3%a4.pdf", "so in lower case"},
        {"%25.pdf", "%25.pdf", "an escaped percent sign with nothing to protect"},
        {"%%E4", "%%25E4", "the second percent sign begins an escape"},
        // a literal "%" that would read as a byte is written "%25"
        {"50%E4.pdf", "50%25E4.pdf", "the text of an escaped byte"},
        {"%e4.pdf", "%25e4.pdf", "in lower case"},
        {"%C3%A4%E4", "%25C3%25A4%25E4", "a run that is no UTF-8 as a whole"},
        {"%F0%9F%98", "%25F0%259F%2598", "a four-byte form that breaks off"},
        {"%25E4", "%2525E4", "the text of an escaped percent sign"},
        {"%2525E4", "%252525E4", "and of that"},
        {"%25C3%A4", "%2525C3%25A4", "an escaped percent sign, then a byte"},
        // escaped bytes beside literal escapes: the reader would take them as one run
        {"\xFF%C3%A4", "%FF%25C3%25A4", "UTF-8 text of escapes behind a byte"},
        {"%C3%A4\xFF", "%25C3%25A4%FF", "and in front of it"},
        {"%C3\xA4", "%25C3%A4", "an escape in front of a lone continuation byte"},
        {"%\xE4", "%%E4", "a percent sign in front of a byte"},
        {"\xE4%25E4", "%E4%2525E4", "an escaped percent behind a byte"},
        // characters beyond the basic plane whose second unit lies among the escaped bytes
        {"\xF0\x9F\x93\x84.pdf", "\xF0\x9F\x93\x84.pdf", "U+1F4C4, second unit U+DCC4"},
        {"\xF0\xA0\x82\xB4", "\xF0\xA0\x82\xB4", "U+200B4, second unit U+DCB4"},
        {"\xF0\x9F\x93\x84\xE4", "\xF0\x9F\x93\x84%E4", "a byte behind it"},
        {"\xE4\xF0\x9F\x93\x84", "%E4\xF0\x9F\x93\x84", "a byte in front of it"},
        {"\xF0\x9F\x93\x84%E4", "\xF0\x9F\x93\x84%25E4", "the text of an escaped byte behind it"},
        {"\xF0\x9F\x93", "%F0%9F%93", "its bytes cut short"},
        // characters XML cannot hold are written as their bytes
        {"a\x01"
         "b.pdf",
         "a%01b.pdf", "U+0001"},
        {"\x1F\x0B\x0C", "%1F%0B%0C", "other controls"},
        {"a\xEF\xBF\xBE"
         "b",
         "a%EF%BF%BEb", "U+FFFE"},
        {"a\xEF\xBF\xBF"
         "b",
         "a%EF%BF%BFb", "U+FFFF"},
        {"\xFF\xEF\xBF\xBE\x80", "%FF%EF%BF%BE%80", "U+FFFE between bytes"},
        {"\xE2\x82\xEF\xBF\xBF", "%E2%82%EF%BF%BF", "U+FFFF behind a sequence that breaks off"},
        {"%C3%A4\x01", "%C3%A4%01", "a control is no byte of a run beside it"},
        {"a\tb\nc\rd", "a\tb\nc\rd", "XML holds TAB, LF and CR: the XML writer gives them"},
        // a literal "%" that would read as a control, or as U+FFFE or U+FFFF, is written "%25"
        {"%01.pdf", "%2501.pdf", "the text of a control"},
        {"%1f", "%251f", "in lower case"},
        {"%2501", "%252501", "the text of an escaped percent sign before a control"},
        {"%EF%BF%BE", "%25EF%25BF%25BE", "the text of U+FFFE"},
        {"%C3%A4\xEF\xBF\xBE", "%25C3%25A4%EF%BF%BE", "UTF-8 text of escapes in front of U+FFFE"},
        {"%09%0A%0D%00%7F", "%09%0A%0D%00%7F", "escapes of characters XML holds, and of NUL, stay text"},
        {"%\x01", "%%01", "a percent sign in front of a control"},
        {"%25\x01", "%25%01", "an escaped percent sign in front of a control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const StringC name = nameOfBytes(c.nameBytes);
        const StringC written = FileNameReference(name);
        EXPECT_EQ(utf8(written), c.written);
        EXPECT_TRUE(xmlHoldsAll(written)) << "XML can hold every character of it";
        EXPECT_EQ(bytesOfName(FileNameOfReference(written)), c.nameBytes);
    }
}

// Hrefs written by hand or before: what the writer cannot have made stays as it is, and only an
// escape reads as a byte or a character.
TEST(FileNameReference, ReferencesTheWriterCannotHaveMadeReadAsTheyStand)
{
    const char* const references[] = {
        "in.pdf",    "/out/job_C1_Q1.pdf",
        "a%20b.pdf", "%C3%A4.pdf",
        "%E2%82%AC", "%F0%9F%98%80",
        "100%",      "%",
        "%2",        "%25",
        "%2541",     "%25%25",
        "%G4",       "%8",
        "%%",        "%09%0a%0D",
        "%00",       "%EF%BF%BD",
        "",
    };
    for (const char* reference : references) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(utf8(FileNameOfReference(StringC::fromUtf8String(reference))), reference);
    }
    const Case escapes[] = {
        {"\xE4x", "%E4x", "a byte that is no UTF-8"},
        {"\xE4x", "%e4x", "in lower case"},
        {"\x01\x1F", "%01%1f", "controls, either case"},
        {"\xEF\xBF\xBE", "%ef%bf%be", "U+FFFE"},
        {"\xF0\x9F\x93\x84\xC4", "\xF0\x9F\x93\x84%C4", "a byte behind a character beyond the basic plane"},
    };
    for (const Case& c : escapes) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(bytesOfName(FileNameOfReference(StringC::fromUtf8String(c.written))), c.nameBytes);
    }
}

// Every name of a few units from the characters that meet in an escape (percent sign, "2", "5",
// hex digits of either case), bytes in and outside UTF-8, characters XML cannot hold and characters
// beyond the basic plane: written and read back, it gives its bytes, and the written form holds
// nothing XML cannot hold.
TEST(FileNameReference, EveryShortNameOfEscapeCharactersAndBytesComesBackExactly)
{
    const std::vector<std::string> pieces = {
        // the characters that meet in an escape
        "%", "2", "5", "E", "4", "c", "3", "A", "x", "0", "1",
        // bytes in and outside UTF-8
        "\xC3", "\xA4", "\xE4", "\xFF", "\x80", "\xF0", "\xC3\xA4",
        // characters XML cannot hold, and characters beyond the basic plane
        "\x01", "\t", "\xEF\xBF\xBE", "\xF0\x9F\x93\x84", "\xF0\xA0\x82\xB4"};
    std::vector<std::string> names = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& name : names)
            for (const std::string& piece : pieces)
                longer.push_back(name + piece);
        for (const std::string& name : longer) {
            const StringC written = FileNameReference(nameOfBytes(name));
            ASSERT_TRUE(xmlHoldsAll(written)) << name;
            ASSERT_EQ(bytesOfName(FileNameOfReference(written)), name)
                << name << " written " << utf8(written);
        }
        names = std::move(longer);
    }
}

// Escaped bytes that a joined name brought together as UTF-8 name the character on disk, and are
// written as it: "%C3%A4" would read as that text.
TEST(FileNameReference, EscapedBytesThatJoinToUTF8AreWrittenAsTheCharacter)
{
    const StringC joined = nameOfBytes("M\xC3") + nameOfBytes("\xA4rz");
    ASSERT_EQ(joined.length(), 5);
    const StringC written = FileNameReference(joined);
    EXPECT_EQ(utf8(written), "März");
    EXPECT_EQ(bytesOfName(FileNameOfReference(written)), "M\xC3\xA4rz");
}

// Every character beyond the basic plane whose second unit lies among the escaped bytes
// (U+DC80..U+DCFF), after first units from both ends of their range and those of emoji and CJK
// Extension B, is written as the character, beside bytes, escapes and controls alike, and read back
// as it.
TEST(FileNameReference, EveryPairWhoseSecondUnitLooksLikeAByteIsTheCharacter)
{
    const std::string contexts[][2] = {{"", ".pdf"},
                                       {"\xE4", ""},
                                       {"", "\xE4"},
                                       {"%E4", ""},
                                       {"", "%E4"},
                                       {"%C3%A4", "%25"},
                                       {"\x01", "\xEF\xBF\xBF"}};
    for (const char16_t high : {0xD800, 0xD83D, 0xD840, 0xDBFF}) {
        for (char16_t low = textcodec::kFirstEscapedByte; low <= textcodec::kLastEscapedByte; ++low) {
            const char16_t pair[] = {high, low};
            const std::string character = utf8(StringC(std::u16string_view(pair, 2)));
            for (const auto& [before, after] : contexts) {
                const std::string name = before + character + after;
                const StringC written = FileNameReference(nameOfBytes(name));
                ASSERT_TRUE(xmlHoldsAll(written)) << name;
                ASSERT_NE(utf8(written).find(character), std::string::npos) << utf8(written);
                ASSERT_EQ(bytesOfName(FileNameOfReference(written)), name) << utf8(written);
            }
        }
    }
}

// A first unit from one part of a joined name and an escaped byte from the next make a pair: on
// disk they are the character, and the written name says it.
TEST(FileNameReference, AJoinedPairIsWrittenAsTheCharacterOnDisk)
{
    const char16_t high[] = {0xD83D};
    const StringC joined = StringC(std::u16string_view(high, 1)) + nameOfBytes("\xC4.pdf");
    EXPECT_EQ(bytesOfName(joined), "\xF0\x9F\x93\x84.pdf");
    EXPECT_EQ(utf8(FileNameReference(joined)), "\xF0\x9F\x93\x84.pdf");
}

// In a file of lines (the archive meta file) a name is written by the same rule, and a line feed or
// a carriage return, which would end its line, is an escape as well: so is the text of such an
// escape given "%25". Every other name is written as in an XML file.
TEST(FileNameReference, AFileOfLinesGetsLineFeedsAndCarriageReturnsAsEscapes)
{
    const Case cases[] = {
        {"a\nb.pdf", "a%0Ab.pdf", "a line feed"},
        {"a\r\nb", "a%0D%0Ab", "CR LF"},
        {"a%0Ab", "a%250Ab", "the text of the escape of a line feed"},
        {"a%0db%250A", "a%250db%25250A", "in lower case, and behind a %25"},
        {"a\tb%09", "a\tb%09", "a TAB stays, and so does its text"},
        {"a\x01\n", "a%01%0A", "beside another control"},
        {"M\xFCller\n", "M%FCller%0A", "beside a byte that is no UTF-8"},
        {"50%E4 %C3%A4", "50%25E4 %C3%A4", "as in an XML file otherwise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(utf8(FileNameLineReference(nameOfBytes(c.nameBytes))), c.written);
    }
    EXPECT_EQ(utf8(FileNameReference(nameOfBytes("a%0Ab"))), "a%0Ab");
}

} // namespace

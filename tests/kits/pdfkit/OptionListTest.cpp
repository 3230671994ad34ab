// The one option-list parser: every form the callers write, and the texts it must refuse.
#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/OptionList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using pdfkit::OptionList;

// A row parses the whole text but looks up one key, so the other pairs in the text check that the
// parser finds its way past or up to that key.
struct ParseCase {
    const char16_t* text;
    const char16_t* key;
    const char16_t* value; // nullptr: key must be absent
    const char* why;
};

TEST(OptionList, ReadsEveryFormTheCallersWrite)
{
    // The outer braces go and inner ones stay as text of the value. A length prefix counts
    // characters after the opening brace: contents[4]={a}{b} takes the four characters a}{b, and
    // the brace behind them ends the value.
    const ParseCase cases[] = {
        // key=value and key value
        {u"compress=9", u"compress", u"9", "key=value"},
        {u"painttype uncolored", u"painttype", u"uncolored", "key value"},
        {u"fitmethod meet scale 2", u"scale", u"2", "several key value pairs"},
        // braces: blanks kept, nesting kept as text of the value
        {u"searchpath={/opt/fonts dir}", u"searchpath", u"/opt/fonts dir", "braced value with a blank"},
        {u"destination {type fitwindow page 3}", u"destination", u"type fitwindow page 3", "list value"},
        {u"logging={filename={/tmp/t.log} remove}", u"logging", u"filename={/tmp/t.log} remove", "nested braces"},
        {u"FontOutline={{Arial Bold}={arialbd.ttf}}", u"FontOutline", u"{Arial Bold}={arialbd.ttf}",
         "resource entry"},
        {u"dasharray {none}", u"dasharray", u"none", "braced single word"},
        // bare flags, also in front of other keys
        {u" linearize inmemory usestransparency=false", u"inmemory", u"true", "flag after flag"},
        {u"linearize", u"linearize", u"true", "flag at the end"},
        {u"optimize false", u"optimize", u"false", "flag with explicit value"},
        // length-prefixed values: braces and blanks inside are content
        {u"contents[4]={a}{b}", u"contents", u"a}{b", "length-prefixed with braces"},
        {u"title {t} contents[0]={}", u"contents", u"", "empty length-prefixed value"},
        {u"title {t} contents[3]={x y} linewidth=1", u"linewidth", u"1", "keys after a length-prefixed value"},
        // blanks and case
        {u"  pdiusebox=bleed  transparencygroup=none ", u"transparencygroup", u"none", "leading and double blanks"},
        {u"ErrorPolicy=return", u"errorpolicy", u"return", "keys compare without case"},
        {u"compress=1 compress=7", u"compress", u"7", "the last of a repeated key counts"},
        {u"opacityfill=0.5", u"opacitystroke", nullptr, "absent key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const OptionList options = OptionList::parse(c.text);
        const auto value = options.text(c.key);
        // An absent key differs from an empty value: contents[0]={} must be found and hold an
        // empty text.
        if (c.value == nullptr) {
            EXPECT_FALSE(value.has_value());
        } else {
            // The ASSERT leaves the test before an empty optional would be dereferenced below.
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(pdfkit::toUtf8(*value), pdfkit::toUtf8(c.value));
        }
    }
}

TEST(OptionList, TypedValuesAndLists)
{
    // extend0 stands in front of another key without a value of its own. It must read as true and
    // must not swallow permissions, which is looked up below as a key.
    const OptionList options =
        OptionList::parse(u"r0=0 r1=50.5 extend0 permissions {noprint nocopy} boxsize {100 200} "
                          u"viewerpreferences {fitwindow=true direction=r2l}");
    EXPECT_EQ(options.number(u"r1"), 50.5);
    EXPECT_EQ(options.boolean(u"extend0"), true);
    EXPECT_EQ(options.words(u"permissions"), (std::vector<std::u16string>{u"noprint", u"nocopy"}));
    EXPECT_EQ(options.words(u"boxsize")->size(), 2u);
    // The braced value is read as an option list of its own, with the same lookups as the outer
    // one.
    const auto prefs = options.list(u"viewerpreferences");
    ASSERT_TRUE(prefs.has_value());
    EXPECT_EQ(prefs->boolean(u"fitwindow"), true);
    EXPECT_EQ(prefs->text(u"direction"), u"r2l");

    // A value of the wrong kind is an error of that option, not of the whole list.
    EXPECT_THROW(options.number(u"permissions"), pdfkit::KitError);
    EXPECT_THROW(OptionList::parse(u"extend0=maybe").boolean(u"extend0"), pdfkit::KitError);
    // Numbers are written with a decimal point, never a comma.
    EXPECT_THROW(OptionList::parse(u"r1=1,5").number(u"r1"), pdfkit::KitError);
}

TEST(OptionList, RefusesBrokenSyntax)
{
    // Some lengths aim at the arithmetic. 18446744073709551568 is 2^64 - 48, so added to a 64-bit
    // position it would move back 48 characters instead of running past the end. In
    // contents[2]={abc} the character after the two counted ones is c, not the closing brace.
    const struct {
        const char16_t* text;
        const char* why;
    } cases[] = {
        {u"destination {type fitwindow", "unbalanced opening brace"},
        {u"type fitwindow}", "stray closing brace"},
        {u"=value", "'=' without key"},
        {u"compress=", "'=' without value"},
        {u"contents[9]={short}", "length runs past the end"},
        {u"contents[2]={abc}", "length does not end at the brace"},
        {u"contents[x]={abc}", "length is no number"},
        {u"contents[3] {abc}", "length-prefixed value without '='"},
        {u"a[1e30]={x}", "length out of every range"},
        {u"a[18446744073709551568]={x}", "length that would wrap the position"},
        {u"a[99999999999999999999999999]={x}", "length beyond any integer"},
        {u"a[-1]={x}", "negative length"},
        {u"a[1.0]={x}", "length is no integer"},
        {u"a[]={x}", "empty length"},
        {u"a[1]={", "nothing behind the opening brace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            OptionList::parse(c.text);
            // Reached when parse returns instead of throwing. It records a failure without leaving
            // the loop, so the remaining texts are still tried.
            ADD_FAILURE() << "parsed";
        } catch (const pdfkit::KitError& error) {
            // The number is compared too, so a KitError raised for another reason does not pass as
            // a syntax error.
            EXPECT_EQ(error.get_errnum(), pdfkit::kErrOptionSyntax);
        }
    }
}

// Saved texts that once made the parser loop for ever or cast an out-of-range number: each is
// refused at once.
TEST(OptionList, RefusesHostileLengthPrefixes)
{
    for (const char* name : {"optlist-prefix-wraps.txt", "optlist-prefix-1e30.txt"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(BREVANTIS_SOURCE_DIR "/tests/fuzz/repro/optlist/") + name, std::ios::binary);
        // The extra parentheses around the first iterator keep this a variable; without them the
        // line would declare a function. Binary mode hands over the saved bytes unchanged.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened also gives an empty string, so a missing sample is reported
        // here and not as a parser result.
        ASSERT_FALSE(bytes.empty());
        const std::u16string text(bytes.begin(), bytes.end()); // one character per byte
        try {
            OptionList::parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const pdfkit::KitError& error) {
            EXPECT_EQ(error.get_errnum(), pdfkit::kErrOptionSyntax);
        }
    }
}

TEST(OptionList, SplitsListWords)
{
    // Braces hold a blank inside one word, the double blank adds no word of its own, and {} counts
    // as an empty word instead of being dropped.
    EXPECT_EQ(OptionList::splitWords(u" {/a b} c  {} "), (std::vector<std::u16string>{u"/a b", u"c", u""}));
}

} // namespace

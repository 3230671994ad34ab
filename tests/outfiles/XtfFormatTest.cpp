/*
 * Pins the exact XML text written for ticket containers: which attributes appear, in what order,
 * how characters are escaped and how elements nest. The containers are filled in memory and turned
 * into text through ticketText() or the getAsXML calls, and the result is compared character by
 * character, so a changed space or line end fails here. The later tests cover output in pieces: a
 * start string, a stop string, and elements appended to a parent supplied by the caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "XtfTesting.h"
#include "core/XML_Bit.h"
#include "outfiles/XTF_Format.h"

namespace {

using Container = XTF_ContainerC;

TEST(XtfFormat, PageRangesAreWrittenAsNoOrAsFromAndTo)
{
    // For the sheet rows, equal numbers shrink to one attribute (6 and 6 give no 6); otherwise
    // from and to are written separately and a 0 is left out. For a page the to has no say: 3 and
    // 4 give no 3, and 0 and 5 give nothing.
    const struct
    {
        Container::TypeE type;
        int from;
        int to;
        const char* expected;
        const char* why;
    } cases[] = {
        {Container::page, 3, 3, "<page no=\"3\"/>\n", "a page is written with no only"},
        {Container::page, 3, 4, "<page no=\"3\"/>\n", "a page shows one page whatever its to says"},
        {Container::page, 0, 0, "<page/>\n", "no page number"},
        {Container::page, 0, 5, "<page/>\n", "from 0 gives neither no nor from/to"},
        {Container::page, -2, -2, "<page/>\n", "negative numbers are not written"},
        {Container::sheet, 2, 5, "<sheet from=\"2\" to=\"5\"/>\n", "from before to"},
        {Container::sheet, 4, 0, "<sheet from=\"4\"/>\n", "to 0 is left out"},
        {Container::sheet, 0, 3, "<sheet to=\"3\"/>\n", "from 0 is left out"},
        {Container::sheet, 6, 6, "<sheet no=\"6\"/>\n", "one page: no"},
        {Container::doc, 0, 0, "<doc/>\n", "nothing set"},
    };
    for (const auto& c : cases) {
        // The loop fails at the same source line for each row, so the trace is what tells the rows
        // apart.
        SCOPED_TRACE(c.why);
        Container container;
        container.type = c.type;
        container.from = c.from;
        container.to = c.to;
        EXPECT_EQ(ticketText(container), c.expected);
    }
}

TEST(XtfFormat, AttributesComeInTheOrderOfTheFormat)
{
    Container sheet;
    sheet.type = Container::sheet;
    // Filled in another order than the one written.
    sheet.attributes.pageName.value = u"PN";
    sheet.attributes.pageDescription.value = u"PD";
    sheet.attributes.material.value = u"M:S1";
    sheet.attributes.finishing.value = u"staple";
    sheet.attributes.paperType.value = u"A4";
    sheet.attributes.trayOut.value = u"2";
    sheet.attributes.trayIn.value = u"1";
    // Duplex is held as a number but written as a word, here long.
    sheet.attributes.duplex = XTF_DuplexLong;
    sheet.href = u"in.pdf";
    sheet.to = 9;
    sheet.from = 8;
    sheet.name.value = u"S";
    // Both from and to appear because 8 and 9 differ; equal values would be written as no.
    EXPECT_EQ(ticketText(sheet), "<sheet name=\"S\" from=\"8\" to=\"9\" href=\"in.pdf\" duplex=\"long\" trayIn=\"1\" "
                                 "trayOut=\"2\" paperType=\"A4\" finishing=\"staple\" material=\"M:S1\" "
                                 "pageDescription=\"PD\" pageName=\"PN\"/>\n");
}

TEST(XtfFormat, OnlyUsedValuesAreWritten)
{
    Container doc;
    doc.type = Container::doc;
    doc.name.present = true;                  // an empty name is never written
    // The present flag separates an attribute that was given empty from one that was not given.
    // Without it both would look the same here and trayIn would vanish like trayOut.
    doc.attributes.trayIn.present = true;     // given empty: written empty
    doc.attributes.trayOut.value = StringC(); // not given
    EXPECT_EQ(ticketText(doc), "<doc trayIn=\"\"/>\n");

    const struct
    {
        // The numbers 1, 2, 3 and -1 have a word. 0 stands for no duplex given, and a number
        // without a word, such as 7, drops the attribute instead of failing.
        int mode;
        const char* expected;
    } duplexes[] = {{0, "<doc/>\n"},
                    {1, "<doc duplex=\"long\"/>\n"},
                    {2, "<doc duplex=\"short\"/>\n"},
                    {3, "<doc duplex=\"on\"/>\n"},
                    {-1, "<doc duplex=\"off\"/>\n"},
                    {7, "<doc/>\n"}};
    for (const auto& d : duplexes) {
        SCOPED_TRACE(d.mode);
        Container c;
        c.type = Container::doc;
        c.attributes.duplex = d.mode;
        EXPECT_EQ(ticketText(c), d.expected);
    }
}

TEST(XtfFormat, ChildElementsFollowInTheirOrder)
{
    Container doc;
    doc.type = Container::doc;
    // addContainer returns the new child, so the chained call puts the sheet inside the channel,
    // not beside it.
    doc.addContainer(u"C1", Container::channel)->addContainer(u"", Container::sheet);
    doc.insertions.Add(u"M:I1 N:2");
    doc.insertions.Add(u"M:I2");
    doc.envelope.value = u"M:E1";
    XTF_VarsC& meta = doc.varSets[doc.varSets.findOrCreate(u"metaData")];
    // In element text the quotes and angle brackets become named entities and the at sign a
    // numeric reference, while the u umlaut stays as its two UTF-8 bytes.
    meta.addVar(u"Kunde", u"M\u00fcller & Co <\"x\"> 'y' @z");
    // addVar returns the stored variable, so present can be set on it directly. That makes EMPTY
    // an empty element, while NOTGIVEN below is dropped.
    meta.addVar(u"EMPTY", u"").present = true;
    // A variable without a name is not written, even though it has a value.
    meta.addVar(u"", u"unnamed");
    meta.addVar(u"NOTGIVEN", u"");
    // A set in which no variable is written leaves no element of its own, so archive is absent
    // below.
    doc.varSets[doc.varSets.findOrCreate(u"archive")].addVar(u"NOTGIVEN", u""); // nothing to write
    doc.varSets[doc.varSets.findOrCreate(u"")].addVar(u"L", u"a\nb\rc");
    // The channel was added first but comes last: variable sets, envelope and insertions precede
    // child containers whatever the order of the calls. Each level indents by one space.
    EXPECT_EQ(ticketText(doc), "<doc>\n"
                               " <varSet type=\"metaData\">\n"
                               "  <var name=\"Kunde\">M\xc3\xbcller &amp; Co &lt;&quot;x&quot;&gt; &apos;y&apos; "
                               "&#x40;z</var>\n"
                               "  <var name=\"EMPTY\"/>\n"
                               " </varSet>\n"
                               " <varSet>\n"
                               "  <var name=\"L\">a&#x0A;b&#x0D;c</var>\n"
                               " </varSet>\n"
                               " <envelope material=\"M:E1\"/>\n"
                               " <insertionSet>\n"
                               "  <insertion material=\"M:I1 N:2\"/>\n"
                               "  <insertion material=\"M:I2\"/>\n"
                               " </insertionSet>\n"
                               " <channel name=\"C1\">\n"
                               "  <sheet/>\n"
                               " </channel>\n"
                               "</doc>\n");
}

TEST(XtfFormat, LongValuesKeepTheirLineEnds)
{
    Container page;
    page.type = Container::page;
    // 1101 characters ending in a line feed. That line feed is expected unchanged, whereas the one
    // in the short value of the previous test becomes a character reference.
    const std::string longValue = std::string(1100, 'x') + "\n";
    // setVar on the list upper-cases the name, so v is written as V.
    page.varSets.setVar(u"t", u"v", text(longValue));
    EXPECT_EQ(ticketText(page), "<page>\n <varSet type=\"t\">\n  <var name=\"V\">" + longValue +
                                    "</var>\n </varSet>\n</page>\n");
}

TEST(XtfFormat, EnvelopeAndInsertionSetGivenEmpty)
{
    Container channel;
    channel.type = Container::channel;
    channel.envelope.present = true;
    // An empty insertion list cannot show whether it was given, so this separate flag decides
    // whether the empty element is written.
    channel.insertionsPresent = true;
    EXPECT_EQ(ticketText(channel), "<channel>\n <envelope material=\"\"/>\n <insertionSet/>\n</channel>\n");
}

TEST(XtfFormat, AttributeValuesKeepEveryCharacter)
{
    Container doc;
    doc.type = Container::doc;
    // Attributes escape differently from element text: quotes and angle brackets become
    // hexadecimal references here, not named entities. The ampersand is written the same way in
    // both.
    doc.name.value = u"a\"b<c>d&e\nf\rg";
    EXPECT_EQ(ticketText(doc), "<doc name=\"a&#x22;b&#x3C;c&#x3E;d&amp;e&#x0A;f&#x0D;g\"/>\n");
}

TEST(XtfFormat, StartAndStopStringsFrameTheOwnElements)
{
    Container job;
    job.type = Container::job;
    job.name.value = u"J";
    job.varSets.setVar(u"metaData", u"a", u"1");
    job.envelope.value = u"M:E";
    job.addContainer(u"D", Container::doc);
    StringC start;
    // The start string ends after the job's own variables and envelope. Doc D is left out, so
    // children can be written between the start and stop strings.
    job.getAsXMLStartString(start, 0);
    EXPECT_EQ(utf8(start), "<job xmlns=\"http://www.brevantis.de/xtf/2.0/\" name=\"J\">\n"
                           " <varSet type=\"metaData\">\n"
                           "  <var name=\"A\">1</var>\n"
                           " </varSet>\n"
                           " <envelope material=\"M:E\"/>\n");
    StringC stop;
    job.getAsXMLStopString(stop, 0);
    EXPECT_EQ(utf8(stop), "</job>\n");

    Container& doc = job.containers[0];
    // start and stop still hold the job's text. The exact comparison shows that the calls replace
    // their target and do not append to it. The 2 is the indentation in spaces.
    doc.getAsXMLStartString(start, 2);
    EXPECT_EQ(utf8(start), "  <doc xmlns=\"http://www.brevantis.de/xtf/2.0/\" name=\"D\">\n");
    doc.getAsXMLStopString(stop, 2);
    EXPECT_EQ(utf8(stop), "  </doc>\n");
    StringC whole;
    // Unlike the start string, the whole string carries no namespace, and a container without
    // content closes itself.
    doc.getAsXMLString(whole, 1);
    EXPECT_EQ(utf8(whole), " <doc name=\"D\"/>\n");
}

TEST(XtfFormat, TheStreamedFormOpensAndClosesTheJob)
{
    EXPECT_EQ(utf8(XTF_StreamedStartString()), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                                "<job xmlns=\"http://www.brevantis.de/xtf/2.0/\">\n");
    EXPECT_EQ(utf8(XTF_StreamedStopString()), "</job>\n");
}

TEST(XtfFormat, ElementsAreAppendedToTheGivenParent)
{
    XML_Bit parent(u"outer", u"");
    Container page;
    page.type = Container::page;
    page.addContainer(u"", Container::page);
    // Without recursion the page is appended without its child, with recursion the child is nested
    // in it. Both calls add to the same parent, so it ends up with two pages.
    page.getAsXMLBit(parent, /*recursive=*/false);
    page.getAsXMLBit(parent, /*recursive=*/true);
    EXPECT_EQ(utf8(parent.to_String(0)), "<outer>\n <page/>\n <page>\n  <page/>\n </page>\n</outer>\n");

    XTF_VarC unnamed;
    unnamed.value = u"x";
    // Nothing is appended for a variable without a name, so the parent keeps its two children.
    unnamed.getAsXMLBit(parent);
    EXPECT_EQ(parent.children.count(), 2);
}

} // namespace

// SAP RDI data streams in process: records cut from their columns, the corrections of names and
// values, and the reader's documents, commands, code pages and exits.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AppTesting.h"
#include "InputDocuments.h"
#include "app/RDI_File.h"
#include "app/RDI_InterfaceC.h"
#include "app/STXRDI.h"
#include "document/Document.h"
#include "statements/JFStatement.h"
#include "statements/JFStatementList.h"

namespace {

using input_documents::recorded;
using Docs = std::vector<std::string>;

// Also cuts text that is longer than the width, so a column never pushes the ones after it out of
// place.
std::string padded(std::string text, std::size_t width)
{
    text.resize(width, ' ');
    return text;
}

// A data line in the long format.
std::string longLine(const std::string& window, const std::string& element, const std::string& field,
                     const std::string& value, const std::string& flags = "  ", const std::string& more = " ")
{
    // Room for three digits and the terminator, so values can have up to 999 characters. Counted
    // from 0, the line has the window at 1, the flags at 9, the element at 11, the field at 41,
    // the continuation mark at 171, the length at 172 and the value from 175.
    char length[4];
    std::snprintf(length, sizeof length, "%03zu", value.size());
    return "D" + padded(window, 8) + flags + padded(element, 30) + padded(field, 130) + more + length + value;
}

// A header line whose form is TDFORM.
std::string header(const std::string& form = "FORM1")
{
    // The widths 1, 6, 3, 10 and 1 put the form name at index 21. That is why other tests write H,
    // 20 blanks and a short form name: the blank columns give no globals and only STXRDI_TDFORM
    // shows up in the result.
    return "H" + padded("V1", 6) + padded("100", 3) + padded("4711", 10) + "D" + padded(form, 16);
}

// RDI settings and input state are global and outlive a single read, so both are reset before and
// after each test. Within a test they carry over from one read to the next unless the test resets
// them itself.
class RDIFileTest : public AppFixture
{
  protected:
    RDIFileTest()
    {
        ResetRDISettings();
        RDIInput.reset();
        // Set after ResetRDISettings, so that the reset cannot take it back.
        GlRDI.loaded = 1;
        input_documents::startRecording();
    }
    ~RDIFileTest() override
    {
        ResetRDISettings();
        RDIInput.reset();
    }

    // Returns only the documents of this content, since the record is cleared first. A run that
    // ends is not caught here, so the failure tests can wrap this call in expectRunEnds.
    Docs read(const std::string& content)
    {
        recorded().clear();
        write("in.rdi", content);
        StringC name(u"in.rdi");
        ProcessRDIFile(name);
        return recorded();
    }
};

TEST_F(RDIFileTest, RecordsAreCutFromTheirColumns)
{
    StringC line(header());
    STXRDIH h(line);
    JFStatementList globals;
    h.BuildFields(globals);
    EXPECT_EQ(narrow(globals.FindField(StringC(u"STXRDI_TDFORM"))), "FORM1");
    EXPECT_EQ(globals.Size(), 5) << "a line cut after TDFORM gives RDIVERSION to TDFORM";
    StringC onlyH(u"H");
    // The same list is passed again: the call returns 1, yet the five globals from before are
    // neither added to nor removed.
    EXPECT_EQ(STXRDIH(onlyH).BuildFields(globals), 1);
    EXPECT_EQ(globals.Size(), 5) << "a header of only H gives no global";

    struct Case
    {
        std::string line;
        bool isShort;
        std::string field;
        std::string value;
        const char* why;
    };
    std::string lettersInLength = longLine("MAIN", "E", "F", "abcde");
    // Index 172 is where the three length digits stand. With letters there the line is taken as
    // short, and its name runs from index 1 to the first blank, which gives MAIN, the window of
    // the long format.
    lettersInLength.replace(172, 3, "abc");
    // The length digits decide how much is taken as value: with 000 the xyz behind them is left
    // out. In the short format the first blank splits name from value, so "D A b" has an empty
    // name and the value "A b".
    const Case cases[] = {
        {padded(longLine("MAIN", "E", "F", "abcde"), 180), false, "F", "abcde", "the value from column 175"},
        {longLine("MAIN", "E", "F", "") + "xyz", false, "F", "", "a 175-character line has an empty value"},
        {lettersInLength, true, lettersInLength.substr(1, lettersInLength.find(' ') - 1), "",
         "no digit: short"},
        {"D A b", true, "", "A b", "a blank right after the letter gives an empty name"},
        {"DNAME value ", true, "NAME", "value", "short format: name and trimmed value"},
        {"DNAME", true, "NAME", "", "a short line without a blank has an empty value"},
        {longLine("MAIN", "E", "MY-FIELD NO", "x"), false, "MY_FIELD_NO", "x", "blanks and dashes in names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StringC text = StringC::fromUtf8String(c.line);
        STXRDID record;
        record.GetFromLine(text);
        EXPECT_EQ(record.isShort, c.isShort);
        EXPECT_EQ(narrow(record.fieldName), c.field);
        // Read as a short line, this one has the whole rest of the long format as its value,
        // padding included, so only its name and format are compared.
        if (c.line != lettersInLength)
            EXPECT_EQ(narrow(record.value), c.value);
    }
}

TEST_F(RDIFileTest, NamesAndValuesAreCorrected)
{
    struct Case
    {
        std::u16string name;
        std::string corrected;
    };
    // A leading digit gets an underscore in front and keeps its place, a dot is replaced by one,
    // and an empty name stays empty instead of becoming an underscore.
    const Case cases[] = {{u"MY_FIELD_NO", "MY_FIELD_NO"}, {u"1ABC", "_1ABC"}, {u"A.B", "A_B"}, {u"", ""}};
    for (const Case& c : cases) {
        StringC name(c.name);
        CorrectXMLNames(name);
        EXPECT_EQ(narrow(name), c.corrected);
    }

    // The $$NL marks are the real line breaks: "$$NL " gives a line feed and swallows the blank
    // after it, and "$$NL" before d gives the second one. The line feed already in the value is
    // dropped, which joins b and c. The name loses its @.
    JFStatement text(StringC(u"TEXT@"), StringC(u"a$$NL b\nc$$NLd"), jfField);
    CorrectLineBreaks(text);
    EXPECT_EQ(narrow(text.name), "TEXT");
    EXPECT_EQ(narrow(text.value), "a\nbc\nd");

    NameCounters counters;
    JFStatementList entry;
    for (int i = 0; i < 3; ++i) {
        JFStatement unnamed(StringC(), StringC(u"v"), jfField);
        unnamed.qualifier = u"address";
        unnamed.parameters = u"line";
        entry.Add(unnamed);
    }
    // Copied before the naming, while the statements are still unnamed. A later copy would already
    // carry names and could not show that the shared counters start again at 1.
    JFStatementList next = entry;
    SetFieldNameInJFList(entry, counters);
    SetFieldNameInJFList(next, counters);
    // A generated name is the qualifier and the parameters in upper case, then the statement's
    // number within its list, so the third statement gets 3.
    EXPECT_EQ(narrow(entry[2].name), "ADDRESS_LINE_3");
    EXPECT_EQ(narrow(next[0].name), "ADDRESS_LINE_1") << "numbering restarts in every list";
    // With no window and no element only the separator and the number are left.
    EXPECT_EQ(narrow(NewWindowElementName(StringC(), StringC(), counters)), "_1");

    GlRDI.killEmptyFields = 0;
    GlRDI.killFieldsContainsOnlySpaces = 0;
    PositionsType positions;
    positions.AddNew(StringC(u"E"));
    positions[0].AddVarAsFIELD(StringC(u"A"), StringC());
    KillEmptyFieldInPositions(positions);
    EXPECT_EQ(positions[0].Size(), 1) << "with both switches off empty entries stay";
    // With only this switch on, an entry holding an empty A and a blank B is removed as a whole,
    // so an empty value counts as one of only spaces here.
    GlRDI.killFieldsContainsOnlySpaces = 1;
    positions[0].AddVarAsFIELD(StringC(u"B"), StringC(u"  "));
    KillEmptyFieldInPositions(positions);
    EXPECT_EQ(positions.Size(), 0);
}

// A document with what each correction acts on, at the document's level, in entries (one nested)
// and in groups: unnamed statements, names XML does not take, empty and blank values, entries and a
// group that end up empty.
std::unique_ptr<Document> documentToCorrect()
{
    // The window goes into qualifier and the element into parameters, which is where the naming
    // looks for the parts of a generated name.
    auto statement = [](JFStatementList& list, const char16_t* name, const char16_t* value,
                        const char16_t* window, const char16_t* element) {
        JFStatement& added =
            *list.AddAsPointer(std::make_unique<JFStatement>(StringC(name), StringC(value), jfField));
        added.qualifier = window;
        added.parameters = element;
    };
    // Each call builds a new document with the same content, so two ways of correcting it can
    // start from equal input.
    auto document = std::make_unique<Document>();
    document->name = u"9DOC";
    statement(*document, u"1ABC", u"a", u"HEAD", u"");
    statement(*document, u"", u"b", u"HEAD", u"");
    statement(*document, u"GONE", u"", u"HEAD", u"");
    statement(*document, u"BLANK", u"  ", u"SIDE", u"");
    statement(*document, u"", u"c", u"HEAD", u"");
    statement(*document, u"WIN", u"d", u"SIDE", u"");
    document->positions.name = u"P.S";
    // The three entries differ on purpose: the first has a nested position, the second has a name
    // with a dot, and the third has only x left once empty and blank values are removed.
    for (int e = 0; e < 3; ++e) {
        JFStatementList& entry = document->positions.AddNew(StringC(e == 1 ? u"E.1" : u"E"));
        statement(entry, u"", u"", u"MAIN", u"E");
        statement(entry, u"", u"x", u"MAIN", u"E");
        statement(entry, u"A.B", e == 2 ? u"" : u"y", u"MAIN", u"E");
        statement(entry, u"", e == 2 ? u" " : u"z", u"MAIN", u"E");
        if (e == 0)
            statement(entry.positions.AddNew(StringC(u"N.1")), u"X.Y", u"n", u"MAIN", u"N");
    }
    // E.2 has statements but only an empty and a blank one, while NONE below has none from the
    // start. Together they cover entries that become empty and entries that already are.
    JFStatementList& emptied = document->positions.AddNew(StringC(u"E.2"));
    statement(emptied, u"", u"", u"MAIN", u"E");
    statement(emptied, u"V", u" ", u"MAIN", u"E");
    document->positions.AddNew(StringC(u"NONE"));
    // Two groups alike except for their value: the first keeps both statements, the second has
    // only empty ones and can disappear completely.
    for (const char16_t* value : {u"g", u""}) {
        PositionsType& group = document->groups.AddNew();
        group.name = u"G.1";
        JFStatementList& entry = group.AddNew(StringC(u"GE.1"));
        statement(entry, u"", value, u"MAIN", u"GE");
        statement(entry, u"C.D", value, u"MAIN", u"GE");
    }
    return document;
}

// Names, values and control data of every statement, entry and group.
std::string everything(const JFStatementList& list)
{
    // Goes down into nested positions by calling itself. The qualifier and parameters are printed
    // as well, so control data that one way clears and the other leaves makes the texts differ.
    std::string text = list.name.toStdUtf8String() + "(";
    for (int i = 0; i < list.Size(); ++i)
        text += " " + list[i].name.toStdUtf8String() + "=" + list[i].value.toStdUtf8String() + "/" +
                list[i].qualifier.toStdUtf8String() + "/" + list[i].parameters.toStdUtf8String();
    text += " " + list.positions.name.toStdUtf8String() + "[";
    for (int i = 0; i < list.positions.Size(); ++i)
        text += everything(list.positions[i]);
    return text + "])";
}

std::string everything(const Document& document)
{
    // The cast picks the overload for lists. Without it the call would choose this function again
    // and never end.
    std::string text = everything(static_cast<const JFStatementList&>(document));
    for (int g = 0; g < document.groups.count(); ++g) {
        text += " | " + document.groups[g].name.toStdUtf8String() + "[";
        for (int i = 0; i < document.groups[g].Size(); ++i)
            text += everything(document.groups[g][i]);
        text += "]";
    }
    return text;
}

TEST_F(RDIFileTest, AFinishedDocumentIsCorrectedAsByEachCorrectionInTurn)
{
    // The corrections one after the other, each over the whole document.
    auto inTurn = [](Document& document, NameCounters& counters) {
        // Naming has to come first. It needs the control data that KillControlData clears further
        // down, and it must number the statements before empty ones are removed, or the numbers of
        // the remaining ones would shift.
        SetFieldNameInJFList(document, counters);
        SetFieldNameInJFList(document.positions, counters);
        for (int g = 0; g < document.groups.count(); ++g)
            SetFieldNameInJFList(document.groups[g], counters);
        KillEmptyFieldInJFList(document);
        KillEmptyFieldInPositions(document.positions);
        // Runs from the last group to the first, because removing an entry moves the ones behind
        // it and a forward loop would skip the next group.
        for (int g = document.groups.count() - 1; g >= 0; --g) {
            KillEmptyFieldInPositions(document.groups[g]);
            if (document.groups[g].Size() == 0)
                document.groups.RemoveEntry(g);
        }
        document.KillControlData();
        document.groups.KillControlData();
        CorrectXMLNames(static_cast<JFStatementList&>(document));
    };
    // Each bit is one switch, so 0 to 15 covers every combination. For example 5 is binary 0101:
    // empty fields and empty positions are removed, while blank values stay and window names are
    // left out.
    for (int switches = 0; switches < 16; ++switches) {
        GlRDI.killEmptyFields = switches & 1;
        GlRDI.killFieldsContainsOnlySpaces = (switches >> 1) & 1;
        GlRDI.killEmptyPositions = (switches >> 2) & 1;
        GlRDI.includeWindowNameInGlobalFields = (switches >> 3) & 1;
        SCOPED_TRACE("switches " + std::to_string(switches));
        auto expected = documentToCorrect();
        NameCounters counters;
        inTurn(*expected, counters);
        auto corrected = documentToCorrect();
        // The correction takes the reader as an argument, but the document comes from
        // documentToCorrect, so no input file is written for it.
        RDI_File file(StringC(u"none.rdi"));
        CorrectRDIConversion(*corrected, file);
        // Compares names, values, control data, order and nesting in one string. The single pass
        // may work in any order inside as long as the outcome equals that of the separate
        // corrections.
        EXPECT_EQ(everything(*corrected), everything(*expected));
    }
}

// In the expected text the document's own fields come first, then its entries in braces, with
// groups after a bar. Each content is a full file, from header to last record.
TEST_F(RDIFileTest, DocumentsFollowTheHeaders)
{
    struct Case
    {
        std::string content;
        Docs documents;
        const char* why;
    };
    // The flags " X" start a new entry: with records 1 and 3 flagged, record 2 joins the first
    // entry and the result is {A=1 B=2} and {A=3}. Generated numbers follow the entries, so the
    // second entry starts again at MAIN_ITEM_1. An X in the continuation column joins the next
    // value without a separator, while ^FIELD puts a line feed between values.
    const Case cases[] = {
        {header() + "\n",
         {"STXRDI_RDIVERSION=V1 STXRDI_MANDT=100 STXRDI_DOCNUM=4711 STXRDI_TDSPRAS=D STXRDI_TDFORM=FORM1"},
         "a header alone gives a document of its globals"},
        {"H\n" + header() + "\nDNAME value\n",
         {"STXRDI_RDIVERSION=V1 STXRDI_MANDT=100 STXRDI_DOCNUM=4711 "
          "STXRDI_TDSPRAS=D STXRDI_TDFORM=FORM1 NAME=value"},
         "an empty header gives no document; short lines are globals"},
        {"H" + padded("", 20) + "F\n" + longLine("HEAD", "", "MY-FIELD NO", "1") +
             "\nD1ABC 2\nDA.B 3\nDTEXT@ a$$NL b\nS ignored\n",
         {"STXRDI_TDFORM=F MY_FIELD_NO=1 _1ABC=2 A_B=3 TEXT=a\nb"},
         "names corrected, line breaks"},
        {"H" + padded("", 20) + "F\n" + longLine("MAIN", "ITEM", "A", "1", " X") + "\n" +
             longLine("MAIN", "ITEM", "B", "2") + "\n" + longLine("MAIN", "ITEM", "A", "3", " X") + "\n",
         {"STXRDI_TDFORM=F ITEM{A=1 B=2} ITEM{A=3}"},
         "the new-line flag starts position entries"},
        {"H" + padded("", 20) + "F\n" + longLine("MAIN", "ITEM", "", "1", " X") + "\n" +
             longLine("MAIN", "ITEM", "", "2") + "\n" + longLine("MAIN", "ITEM", "", "3", " X") + "\n",
         {"STXRDI_TDFORM=F ITEM{MAIN_ITEM_1=1 MAIN_ITEM_2=2} ITEM{MAIN_ITEM_1=3}"},
         "unnamed records of a position entry are named after their window and element"},
        {"H" + padded("", 20) + "F\n" + longLine("HEAD", "", "", "1") + "\n" + longLine("HEAD", "", "", "2") +
             "\n" + longLine("HEAD", "", "N", "3") + "\n",
         {"STXRDI_TDFORM=F HEAD_1=1 HEAD_2=2 N=3"},
         "and so are unnamed records of the document, whatever follows them"},
        {"H" + padded("", 20) + "F\n" + longLine("HEAD", "", "X", "ab", "  ", "X") + "\n" +
             longLine("HEAD", "", "X", "cd") + "\n",
         {"STXRDI_TDFORM=F X=abcd"},
         "continuation values are joined"},
        {"H" + padded("", 20) + "F\n" + longLine("HEAD", "", "", "^FIELD NAME first") + "\n" +
             longLine("HEAD", "", "", "second") + "\n" + longLine("HEAD", "", "", "^ENDFIELD") + "\n",
         {"STXRDI_TDFORM=F NAME= first\nsecond"},
         "a ^FIELD command joins values with line feeds; the blank after the name stays"},
        {"H" + padded("", 20) + "F\n" + longLine("MAIN", "E", "A", "1", " X") + "\n" +
             longLine("MAIN", "E", "", "^ENDPOSITION") + "\n",
         {"STXRDI_TDFORM=F E{A=1}"},
         "a value of only ^ENDPOSITION leaves no record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(read(c.content), c.documents);
    }
}

TEST_F(RDIFileTest, CommandsAndControlLinesMakePositionsAndGroups)
{
    const std::string head = "H" + padded("", 20) + "F\n";
    // Must be on for the two reads with control lines, and is switched off again below for the ^
    // commands.
    GlRDI.lineControl = 1;
    // C comes after the control lines in the input but is printed first, because a record after
    // LINES-END belongs to the document and not to ITEMS. The records between the lines need no
    // new-line flag to get into the entry.
    EXPECT_EQ(read(head + "CRDI-CONTROL %%LINES-BEGIN ITEMS x\n" + longLine("", "E", "A", "1") + "\n" +
                   longLine("", "E", "B", "2") + "\nCRDI-CONTROL %%LINES-END \n" +
                   longLine("HEAD", "", "C", "3") + "\n"),
              Docs{"STXRDI_TDFORM=F C=3 ITEMS{A=1 B=2}"})
        << "control lines delimit a position; its begin field is empty and removed";
    // The record names window MAIN, unlike the control line before it, so no ITEMS entry is opened
    // and A lands at the level of the document.
    EXPECT_EQ(read(head + "CRDI-CONTROL %%LINES-BEGIN ITEMS\n" + longLine("MAIN", "E", "A", "1") + "\n"),
              Docs{"STXRDI_TDFORM=F A=1"})
        << "a change of window forgets the pending position; the record takes the empty current element";
    GlRDI.lineControl = 0;
    // The flagged records become two entries of G1 instead of positions of the document. ^ENDGROUP
    // closes the group, so TOTAL is printed before the bar. Its value keeps the blank after the
    // name, as with ^FIELD.
    EXPECT_EQ(read(head + longLine("MAIN", "E", "", "^GROUP G1") + "\n" +
                   longLine("MAIN", "E", "A", "1", " X") + "\n" + longLine("MAIN", "E", "A", "2", " X") +
                   "\n" + longLine("MAIN", "E", "", "^ENDGROUP") + "\n" +
                   longLine("MAIN", "", "", "^GLOBAL TOTAL 9") + "\n"),
              Docs{"STXRDI_TDFORM=F TOTAL= 9 | G1[E{A=1} E{A=2}]"})
        << "a group holds its entries; ^GLOBAL makes a document-level field";
}

TEST_F(RDIFileTest, GlobalsOfWindowsFollowTheFormsWindowOrder)
{
    RDI_WindowListC& form = GlRDI_FormsList.AddNew();
    // Has to match the form name in the header, F; the last read uses form G to get the behaviour
    // without a list.
    form.formName = u"F";
    for (const char16_t* window : {u"HEAD", u"ADDR", u"FOOT"})
        form.windows.Add(StringC(window));
    const std::string head = "H" + padded("", 20) + "F\n";
    std::string content = head;
    // The windows arrive as FOOT, HEAD, ADDR, OTHER, HEAD. The result follows HEAD, ADDR, FOOT,
    // keeps the order of arrival within a window (H1, H2), and puts OTHER, which the form does not
    // list, behind them.
    for (const auto& [window, name, value] : {std::tuple{"FOOT", "F1", "3"},
                                              {"HEAD", "H1", "1"},
                                              {"ADDR", "A1", "2"},
                                              {"OTHER", "O1", "4"},
                                              {"HEAD", "H2", "5"}})
        content += longLine(window, "", name, value) + "\n";
    content += "I" + padded("", 4) + "100\n" + longLine("ADDR", "", "A2", "6") + "\n";
    EXPECT_EQ(read(content), Docs{"STXRDI_TDFORM=F H1=1 H2=5 A1=2 A2=6 F1=3 O1=4 STIRDI_MANDANT=100"});
    // Without a listed form a global of another window goes in front of the main window's ones.
    const std::string other = "H" + padded("", 20) + "G\n";
    EXPECT_EQ(read(other + longLine("MAIN", "", "M1", "1") + "\n" + longLine("SIDE", "", "S1", "2") + "\n"),
              Docs{"STXRDI_TDFORM=G S1=2 M1=1"});
}

TEST_F(RDIFileTest, AddressRunsBecomeOneAddressField)
{
    write("rdi.ini", "");
    // The ADRS1_ lines form one unbroken run, and AFTER is the first field that is not part of it,
    // which ends the address.
    const std::string content = "H" + padded("", 20) +
                                "F\nDSTXADDRESS_TYPE 1\nDADRS1_NAME1 Anna Muster\n"
                                "DADRS1_STREET Hauptstr\nDADRS1_HOUSE_NUM1 5\n"
                                "DADRS1_POST_CODE1 12345\nDADRS1_CITY1 Berlin\n"
                                "DADRS1_COUNTRY DE\nDAFTER x\n";
    const Docs documents = read(content);
    // Stops the test here if the count is wrong, because documents[0] is read below.
    ASSERT_EQ(documents.size(), 1u);
    // Postcode and country are pulled out as fields of their own in front of the address. Only the
    // start and the end of the address text are compared, so the lines between may be laid out
    // differently.
    EXPECT_NE(documents[0].find("ADRSPLZ__1=12345 ADRSLKZ__1=DE ADRS__1=Anna Muster"), std::string::npos)
        << documents[0];
    EXPECT_NE(documents[0].find("Berlin AFTER=x"), std::string::npos) << documents[0];
}

TEST_F(RDIFileTest, CodePageLinesSwitchTheInput)
{
    // Byte B1 shows which code page is in use: under 1401 it is a Polish letter, C4 85 in UTF-8,
    // and under the initial one it is the plus-minus sign, C2 B1.
    std::string content = header() + "\nCCODEPAGE 1401 X E\nDNAME \xB1\n";
    EXPECT_EQ(read(content),
              Docs{"STXRDI_RDIVERSION=V1 STXRDI_MANDT=100 STXRDI_DOCNUM=4711 STXRDI_TDSPRAS=D "
                   "STXRDI_TDFORM=FORM1 STXRDI_CODEPAGE=1401 STXRDI_LANGUAGE=E NAME=\xC4\x85"});
    RDIInput.reset();
    // The same byte stands inside and behind the include. A is read with 1401, B with the code
    // page from before CINC-BEGIN.
    content = "H" + padded("", 20) + "F\nCINC-BEGIN x\nCCODEPAGE 1401\nDA \xB1\nCINC-END x\nDB \xB1\n";
    EXPECT_EQ(read(content), Docs{"STXRDI_TDFORM=F A=\xC4\x85 B=\xC2\xB1"})
        << "no code-page fields inside an include, and its code page ends with it";
    catcher.logToFile();
    RDIInput.reset();
    // The run goes on after an unknown code page, so the warning in the log is what is checked.
    // Logging to a file is turned on before the read so that the warning is there to find.
    read("H" + padded("", 20) + "F\nCCODEPAGE 9999\nDA b\n");
    EXPECT_NE(catcher.log().find("warning: unknown SAP codepage '9999'; definition ignored"),
              std::string::npos);
}

// A byte-order mark chooses UTF-16 for its own file only: code-page lines of the next file count again.
TEST_F(RDIFileTest, AByteOrderMarkIgnoresCodePageLinesOfItsFileOnly)
{
    // FF FE marks little-endian UTF-16, so each character is followed by a zero byte. The braces
    // build a string of exactly these two characters; parentheses would take c as a repeat count.
    std::string utf16 = "\xFF\xFE";
    for (char c : "H" + padded("", 20) + "F\nCCODEPAGE 1401\nDA \xB1\n")
        utf16 += std::string{c, '\0'};
    // The code page is still listed as a field, but B1 stays the plus-minus sign, which shows that
    // the line did not change the decoding.
    EXPECT_EQ(read(utf16), Docs{"STXRDI_TDFORM=F STXRDI_CODEPAGE=1401 A=\xC2\xB1"});
    // RDIInput is deliberately not reset between the two reads: a mark remembered from the first
    // file would show here as C2 B1.
    EXPECT_EQ(read("H" + padded("", 20) + "F\nCCODEPAGE 1401\nDB \xB1\n"),
              Docs{"STXRDI_TDFORM=F STXRDI_CODEPAGE=1401 B=\xC4\x85"});
}

TEST_F(RDIFileTest, FailuresEndTheRun)
{
    catcher.expectRunEnds([&] { read("DNAME value\n"); }, -8,
                          "RDI file don't start with a header line STXRDIH");
    GlRDI.standardCP = u"UTF-8";
    catcher.expectRunEnds([&] { read(header() + "\nDA b\nDB \xC3(\n"); }, 1,
                          "Malformed UTF-8 sequence, file: in.rdi, line: 3");
    // A single line of more than 256 KiB is reported as a read error with its line number, 2, and
    // is not cut to a shorter value.
    catcher.expectRunEnds([&] { read(header() + "\nDA " + std::string(256 * 1024, 'x') + "\n"); }, -4,
                          "error reading RDI input file 'in.rdi' at line 2");
    // Goes straight to ProcessRDIFile, because read() would first write the file it opens.
    StringC missing(u"none.rdi");
    catcher.expectRunEnds([&] { ProcessRDIFile(missing); }, -4, "error opening RDI input file 'none.rdi'");
}

} // namespace

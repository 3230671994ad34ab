// Reading WORKITEM objects: each line of the body is matched against one keyword table and stored in
// the work item as the row says; after the closing line the collected POSITIONS text becomes the
// position groups, and the one-line page settings of the old page logic become the page definitions
// "FIRST" and "NEXT". A work item may use the old page logic or a PAGES object, never both.
#include "config/WorkItem.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "config/ConfigFailures.h"
#include "config/KeywordTable.h"
#include "config/WorkItemLine.h"
#include "config/WorkItemPositions.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

namespace {

// Ends the run when one work item holds keywords of both page logics; applyPageLogic raises it at
// the closing line, not at the line that mixes them.
constexpr int kMixedPageLogicExitCode = -106;
// The report level of the TCI messages.
constexpr unsigned kTciReportLevel = 1;
// The first page of a work item that names none.
constexpr char16_t const* kDefaultFirstPage = u"Seite1";
// Upper-case like the names read from PAGE objects, because TCI_PageListC::find compares with an
// upper-cased name and addOldPage stores these as they stand.
constexpr char16_t const* kFirstPageName = u"FIRST";
constexpr char16_t const* kNextPageName = u"NEXT";

// Which form of the line's value a keyword takes.
enum class Form : uint8_t {
    Word,      // the first blank-delimited word, case as written
    UpperWord, // the same, upper-cased
    Text,      // the whole value, blanks trimmed at both ends
    // valueOf returns the uncut word for this form; the cutting is done by WorkItemLine::list()
    // when storeValue fills a `names` member.
    List,      // the upper-cased word cut at commas
    // The row stores nothing by itself. Its special action may still read the line, as PAGESORDER
    // does with the word and COPYTEXT with the whole line.
    None,      // nothing is taken
};

// The page logic a keyword belongs to.
enum class Logic : uint8_t { None, Old, New };

// What a keyword does besides storing its value in the member its row names.
enum class Special : uint8_t {
    None,
    // Noted apart from the value, because finish() must know whether to put in the default page.
    FirstPage,     // FIRSTPAGE was given
    // Decides whether a "NEXT" page definition is made at all; the other settings for the next
    // pages do not bring one about.
    NextPage,      // NEXTPAGE was given
    MaterialFirst, // the material of the first page was given
    MaterialNext,  // the material of the next pages was given
    Pages,         // a PAGES object follows; only with the word "{"
    PagesOrder,    // the pages order, replaced
    Positions,     // collected for the position groups
    CopyText,      // the line after the keyword, as written
    Recognition,   // a block or a one-line condition
    Calc,          // a Calc block follows
    AfterCalc,     // a Calc block follows
    EnvelopeSortSystem,
    PDFImportDocuments,
    PDFImportType,
    // Marks the row for valueFits; the value itself is stored through the row's `settings` member.
    EmbeddedFiles,          // only with a value
    Obsolete,               // reported once per message text, nothing stored
    SubtotalStopField,      // reported, nothing stored
    BottomSubtotalPosition, // reported, nothing stored
};

// One keyword and what its line does. A member pointer left null means that kind of storing is
// skipped, so a row may store a value, run a special action, or both. Designated initialisers must
// follow the order of declaration, so moving a field here means reordering the rows of the table.
struct WorkItemKeywordRow
{
    std::u16string_view keyword;
    Form form;
    FieldOrValue WorkItem::*setting = nullptr;         // set; the last line wins
    ListT<FieldOrValue> WorkItem::*settings = nullptr; // a new setting appended
    StringC WorkItem::*text = nullptr;                 // set as plain text
    ListT<StringC> WorkItem::*names = nullptr;         // the list's pieces appended
    // Settings common to both page logics keep None and may stand beside either.
    Logic logic = Logic::None;
    Special special = Special::None;
};

using W = WorkItem;
using F = Form;
using L = Logic;
using X = Special;

// Keywords are written in upper case because splitWorkItemLine upper-cases the keyword before the
// look-up. Several keywords may share a member: FORMFILENAME and MDFFILENAME both set
// formFileName, so whichever line comes last wins. A keyword that just stores a value needs no
// more than a row here.
constexpr WorkItemKeywordRow kKeywords[] = {
    // Work item references and field lists.
    {.keyword = u"HEADERWORKITEM", .form = F::UpperWord, .text = &W::headerWorkItem},
    {.keyword = u"TRAILERWORKITEM", .form = F::UpperWord, .text = &W::trailerWorkItem},
    {.keyword = u"INDICANTWORKITEM", .form = F::UpperWord, .text = &W::indicantWorkItem},
    {.keyword = u"HEADERFIELDS", .form = F::List, .names = &W::headerFields},
    {.keyword = u"TRAILERFIELDS", .form = F::List, .names = &W::trailerFields},
    {.keyword = u"INDICANTFIELDS", .form = F::List, .names = &W::indicantFields},
    {.keyword = u"VOLFIELDS", .form = F::List, .names = &W::volumeFields},
    {.keyword = u"ARCVOLFIELDS", .form = F::List, .names = &W::archiveVolumeFields},
    {.keyword = u"DOCREFVOLFIELDS", .form = F::List, .names = &W::docRefVolumeFields},
    {.keyword = u"SAPREFVOLFIELDS", .form = F::List, .names = &W::sapRefVolumeFields},
    {.keyword = u"PDFFIELDS", .form = F::List, .names = &W::pdfFields},
    {.keyword = u"WIFIELDS", .form = F::List, .names = &W::workItemFields},
    {.keyword = u"ESSFIELDS", .form = F::List, .names = &W::envelopeSortSystemFields},
    {.keyword = u"ARCREFFIELDS", .form = F::List, .names = &W::archiveReferenceFields},
    // Design, layout and output settings.
    {.keyword = u"FORMFILENAME", .form = F::Word, .setting = &W::formFileName},
    {.keyword = u"MDFFILENAME", .form = F::Word, .setting = &W::formFileName},
    {.keyword = u"TPCONTRIBUTIONFILENAME", .form = F::Word, .setting = &W::contributionFileName},
    {.keyword = u"CONTRIBUTIONFILENAME", .form = F::Word, .setting = &W::contributionFileName},
    {.keyword = u"TPRESOURCEFILENAME", .form = F::Word, .setting = &W::resourceFileName},
    {.keyword = u"RESOURCEFILENAME", .form = F::Word, .setting = &W::resourceFileName},
    {.keyword = u"ALIASNAME", .form = F::Word, .setting = &W::aliasName},
    {.keyword = u"LAYOUTELEMENT", .form = F::Word, .setting = &W::aliasName},
    {.keyword = u"LAYOUT", .form = F::Word, .setting = &W::layout},
    {.keyword = u"OCCURANCE", .form = F::Word, .setting = &W::occurrence},
    {.keyword = u"DATABIND", .form = F::UpperWord, .setting = &W::dataBind},
    {.keyword = u"PDFPROFILE", .form = F::Word, .setting = &W::pdfProfile},
    {.keyword = u"ARCPDFPROFILE", .form = F::Word, .setting = &W::archivePdfProfile},
    {.keyword = u"ARCHIVEPDFPROFILE", .form = F::Word, .setting = &W::archivePdfProfile},
    {.keyword = u"COPY", .form = F::Word, .setting = &W::copies},
    {.keyword = u"PRINTER", .form = F::Word, .setting = &W::printer},
    {.keyword = u"CENTRAL", .form = F::Word, .setting = &W::central},
    {.keyword = u"PRINT", .form = F::Word, .setting = &W::print},
    {.keyword = u"ARCHIVE", .form = F::Word, .setting = &W::archive},
    {.keyword = u"ARCHIVETEXT", .form = F::Text, .setting = &W::archiveText},
    {.keyword = u"COUNTRY", .form = F::Word, .setting = &W::country},
    {.keyword = u"CURRENCY", .form = F::Word, .setting = &W::currency},
    {.keyword = u"FORM", .form = F::Word, .setting = &W::form},
    {.keyword = u"COMPANY", .form = F::Word, .setting = &W::company},
    {.keyword = u"CENTRALJOBNAME", .form = F::Word, .setting = &W::centralJobName},
    {.keyword = u"DECENTRALJOBNAME", .form = F::Word, .setting = &W::decentralJobName},
    {.keyword = u"COMPELLEDDUPLEXFILL", .form = F::Word, .setting = &W::compelledDuplexFill},
    {.keyword = u"DUPLEXFILLPAGE", .form = F::Word, .setting = &W::duplexFillPage},
    {.keyword = u"PAGEREVERSER", .form = F::Word, .setting = &W::pageReverser},
    {.keyword = u"SUPPRESSENVELOPEMARKS", .form = F::Word, .setting = &W::suppressEnvelopeMarks},
    {.keyword = u"CONTINUATIONTEXTPAGE", .form = F::Text, .setting = &W::continuationTextPage},
    {.keyword = u"CONTINUATIONTEXTBACKPAGE", .form = F::Text, .setting = &W::continuationTextBackPage},
    {.keyword = u"JOINBEFORE", .form = F::UpperWord, .setting = &W::joinBefore},
    {.keyword = u"DONOTCOUNTPAGES", .form = F::UpperWord, .setting = &W::doNotCountPages},
    {.keyword = u"PDFIMPORTDOCUMENTS", .form = F::Text, .special = X::PDFImportDocuments},
    {.keyword = u"PDFIMPORTTYPE", .form = F::Text, .special = X::PDFImportType},
    {.keyword = u"JOBPARAMETERS", .form = F::Word, .settings = &W::jobParameters},
    {.keyword = u"EMBEDDEDFILES",
     .form = F::Text,
     .settings = &W::embeddedFiles,
     .special = X::EmbeddedFiles},
    // Position names, blocks and special values.
    {.keyword = u"SUBTOTALFIELD", .form = F::UpperWord, .text = &W::subtotalField},
    {.keyword = u"TOTALPOSITION", .form = F::UpperWord, .text = &W::totalPosition},
    {.keyword = u"STARTPOSITION", .form = F::UpperWord, .text = &W::startPosition},
    {.keyword = u"STOPPOSITION", .form = F::Word, .text = &W::stopPosition},
    {.keyword = u"POSITIONS", .form = F::Word, .special = X::Positions},
    {.keyword = u"COPYTEXT", .form = F::None, .special = X::CopyText},
    {.keyword = u"REC", .form = F::None, .special = X::Recognition},
    {.keyword = u"RECOGNITION", .form = F::None, .special = X::Recognition},
    {.keyword = u"CALC", .form = F::None, .special = X::Calc},
    {.keyword = u"BEFORECALC", .form = F::None, .special = X::Calc},
    {.keyword = u"AFTERCALC", .form = F::None, .special = X::AfterCalc},
    {.keyword = u"ENVELOPESORTSYSTEM", .form = F::None, .special = X::EnvelopeSortSystem},
    // The new page logic.
    {.keyword = u"PAGES", .form = F::None, .logic = L::New, .special = X::Pages},
    {.keyword = u"PAGESORDER", .form = F::None, .logic = L::New, .special = X::PagesOrder},
    // The old page logic.
    {.keyword = u"FIRSTPAGE",
     .form = F::Word,
     .setting = &W::firstPage,
     .logic = L::Old,
     .special = X::FirstPage},
    {.keyword = u"NEXTPAGE",
     .form = F::Word,
     .setting = &W::nextPage,
     .logic = L::Old,
     .special = X::NextPage},
    {.keyword = u"DESIGNSFIRST", .form = F::Word, .settings = &W::designsFirst, .logic = L::Old},
    {.keyword = u"DESIGNSNEXT", .form = F::Word, .settings = &W::designsNext, .logic = L::Old},
    {.keyword = u"ARCHIVEDESIGNSFIRST",
     .form = F::Word,
     .settings = &W::archiveDesignsFirst,
     .logic = L::Old},
    {.keyword = u"ARCHIVEDESIGNSNEXT", .form = F::Word, .settings = &W::archiveDesignsNext, .logic = L::Old},
    {.keyword = u"DUPLEXFIRST", .form = F::Word, .setting = &W::duplexFirst, .logic = L::Old},
    {.keyword = u"DUPLEXNEXT", .form = F::Word, .setting = &W::duplexNext, .logic = L::Old},
    {.keyword = u"GUTTERFIRST", .form = F::Word, .setting = &W::gutterFirst, .logic = L::Old},
    {.keyword = u"GUTTERNEXT", .form = F::Word, .setting = &W::gutterNext, .logic = L::Old},
    {.keyword = u"PAPERTYPEFIRST", .form = F::Word, .setting = &W::paperTypeFirst, .logic = L::Old},
    {.keyword = u"PAPERTYPENEXT", .form = F::Word, .setting = &W::paperTypeNext, .logic = L::Old},
    {.keyword = u"INTRAYFIRST", .form = F::Text, .setting = &W::inTrayFirst, .logic = L::Old},
    {.keyword = u"INTRAYNEXT", .form = F::Text, .setting = &W::inTrayNext, .logic = L::Old},
    {.keyword = u"OUTTRAYFIRST", .form = F::Text, .setting = &W::outTrayFirst, .logic = L::Old},
    {.keyword = u"OUTTRAYNEXT", .form = F::Text, .setting = &W::outTrayNext, .logic = L::Old},
    {.keyword = u"FINISHINGFIRST", .form = F::Text, .setting = &W::finishingFirst, .logic = L::Old},
    {.keyword = u"FINISHINGNEXT", .form = F::Text, .setting = &W::finishingNext, .logic = L::Old},
    {.keyword = u"BACKPAGEFIRST", .form = F::Word, .setting = &W::backPageFirst, .logic = L::Old},
    {.keyword = u"BACKPAGENEXT", .form = F::Word, .setting = &W::backPageNext, .logic = L::Old},
    {.keyword = u"BACKPAGEDESIGNSFIRST",
     .form = F::Word,
     .settings = &W::backPageDesignsFirst,
     .logic = L::Old},
    {.keyword = u"BACKPAGEDESIGNSNEXT",
     .form = F::Word,
     .settings = &W::backPageDesignsNext,
     .logic = L::Old},
    {.keyword = u"ROTATETOFIRST", .form = F::Word, .setting = &W::rotateToFirst, .logic = L::Old},
    {.keyword = u"ROTATEINPUTTOFIRST", .form = F::Word, .setting = &W::rotateInputToFirst, .logic = L::Old},
    {.keyword = u"ROTATETONEXT", .form = F::Word, .setting = &W::rotateToNext, .logic = L::Old},
    {.keyword = u"ROTATEINPUTTONEXT", .form = F::Word, .setting = &W::rotateInputToNext, .logic = L::Old},
    {.keyword = u"PAGEDESCRIPTORFIRST", .form = F::Word, .setting = &W::pageDescriptorFirst, .logic = L::Old},
    {.keyword = u"PAGEDESCRIPTORNEXT", .form = F::Word, .setting = &W::pageDescriptorNext, .logic = L::Old},
    {.keyword = u"MATERIALFIRST",
     .form = F::Text,
     .setting = &W::materialFirst,
     .logic = L::Old,
     .special = X::MaterialFirst},
    {.keyword = u"MATERIALNEXT",
     .form = F::Text,
     .setting = &W::materialNext,
     .logic = L::Old,
     .special = X::MaterialNext},
    // Accepted and only reported.
    {.keyword = u"BUTTONMARGIN1", .form = F::None, .special = X::Obsolete},
    {.keyword = u"BUTTONMARGINFIRST", .form = F::None, .special = X::Obsolete},
    {.keyword = u"BOTTOMMARGINFIRST", .form = F::None, .special = X::Obsolete},
    {.keyword = u"BUTTONMARGIN2", .form = F::None, .special = X::Obsolete},
    {.keyword = u"BUTTONMARGINNEXT", .form = F::None, .special = X::Obsolete},
    {.keyword = u"BOTTOMMARGINNEXT", .form = F::None, .special = X::Obsolete},
    {.keyword = u"PAGELENGTH", .form = F::None, .special = X::Obsolete},
    {.keyword = u"PAGELENGTHFIRST", .form = F::None, .special = X::Obsolete},
    {.keyword = u"PAGELENGTHNEXT", .form = F::None, .special = X::Obsolete},
    {.keyword = u"NEXTPOSPAGE1", .form = F::None, .special = X::Obsolete},
    {.keyword = u"NEXTPOSFIRST", .form = F::None, .special = X::Obsolete},
    {.keyword = u"NEXTPOSPAGE2", .form = F::None, .special = X::Obsolete},
    {.keyword = u"NEXTPOSNEXT", .form = F::None, .special = X::Obsolete},
    {.keyword = u"SUBTOTALSTOPFIELD", .form = F::None, .special = X::SubtotalStopField},
    {.keyword = u"TOPSUBTOTALPOSITION", .form = F::None, .special = X::SubtotalStopField},
    {.keyword = u"BOTTOMSUBTOTALPOSITION", .form = F::None, .special = X::BottomSubtotalPosition},
};

// What the reader keeps about the object being read beside the work item itself.
struct ReadState
{
    // Refers to the object owned by GlWorkItemList, so what is stored through it is at once part
    // of the listed work item.
    WorkItem& item;
    LineReaderC& reader;
    StringC positions; // the POSITIONS values, joined without a separator
    // Set by the first keyword of the new logic and not cleared again; PAGESORDER alone is enough,
    // even without a PAGES object.
    bool newLogic = false;
    // Likewise for the old logic: a single line such as DUPLEXFIRST makes the whole work item one
    // of the old page logic.
    bool oldLogic = false;
    // Separate from oldLogic, since a work item can use other old page keywords without naming its
    // first page.
    bool firstPageGiven = false;
    bool nextPageGiven = false;
};

// Picks the form the row asks for out of the split line. A keyword with nothing after it yields an
// empty text, which is stored like any other value.
StringC valueOf(Form form, WorkItemLine const& line)
{
    switch (form) {
    case Form::Word:
        return line.word;
    case Form::UpperWord:
    case Form::List:
        return line.upperWord;
    case Form::Text:
        return line.text;
    case Form::None:
        return StringC();
    }
    // The switch names every form, so this return covers just a value outside the enumeration.
    return StringC();
}

// Rows that hold only with a certain value: PAGES needs its "{" and EMBEDDEDFILES a name.
bool valueFits(WorkItemKeywordRow const& row, WorkItemLine const& line)
{
    // "PAGES {" passes; "PAGES" alone or "PAGES X" ends the run as an unexpected keyword before
    // the list reader could take the following lines for page headers.
    if (row.special == Special::Pages)
        return line.word == u"{";
    // The text is already trimmed, so a value of blanks alone counts as missing and ends the run
    // instead of appending an empty file name.
    if (row.special == Special::EmbeddedFiles)
        return line.text.is_used();
    return true;
}

// The attribute matters to readLine, which dereferences the row right after the call that handles
// a missing one. The placeholders are numbered by argument, not by their place in the text: %1% is
// the keyword, %2% the position and %3% the work item's name.
[[noreturn]] void unexpectedKeyword(ReadState const& state, StringC const& keyword)
{
    endConfigRun(kUnexpectedKeywordExitCode,
                 u"unexpected key word '%1%' in WorkItem object '%3%' at line %2%",
                 u"Unerwartetes Schluesselwort '%1%' im WorkItem-Objekt '%3%' auf Zeile %2%", keyword,
                 state.reader.getPosition(), state.item.name);
}

// Stores the line's value wherever the row points. The four tests are independent, and a row whose
// pointers are all null passes through unchanged, leaving the work to applySpecial.
void storeValue(ReadState& state, WorkItemKeywordRow const& row, WorkItemLine const& line)
{
    StringC const value = valueOf(row.form, line);
    WorkItem& item = state.item;
    if (row.setting != nullptr)
        (item.*row.setting).Set(value, state.reader.getPosition());
    // Each line adds a setting, so two JOBPARAMETERS lines leave two entries in line order, where
    // a `setting` member would keep the second alone.
    if (row.settings != nullptr)
        (item.*row.settings).AddNew().Set(value, state.reader.getPosition());
    if (row.text != nullptr)
        item.*row.text = value;
    // Pieces add up over repeated lines, and duplicates are kept: "HEADERFIELDS a,b" followed by
    // "HEADERFIELDS c" leaves A, B and C. With a blank after the comma, "HEADERFIELDS a, b" leaves
    // just A, as the word ends at the blank.
    if (row.names != nullptr) {
        ListT<StringC> const pieces = line.list();
        for (int i = 0; i < pieces.count(); ++i)
            (item.*row.names).Add(pieces[i]);
    }
}

// The line without its keyword, as written: the blank after the keyword and the case stay.
void readCopyText(ReadState& state, WorkItemLine const& line)
{
    // A reference to the reader's own current line, which is cut in place. This works because no
    // further line has been read since the COPYTEXT line.
    StringC& current = state.reader.getLine();
    StringC upper = current;
    upper.to_upper();
    // The keyword was upper-cased when the line was split, so it is looked for in an upper-cased
    // copy, and the index found is used on the original. The first hit is the keyword itself,
    // since nothing but blanks can stand before it. From "CopyText  Kopie" eight characters go at
    // index 0, leaving two blanks and "Kopie".
    int const at = upper.find(line.keyword);
    if (at >= 0)
        current.remove(at, line.keyword.length());
    state.item.copyText.Set(current, state.reader.getPosition());
}

// Takes either a block, opened by "{" as the first word, or a condition on the keyword's own line.
// Both end in the same `recognition` member.
void readRecognition(ReadState& state, WorkItemLine const& line)
{
    if (line.word == u"{") {
        // The block's lines are taken from the reader, which therefore stands further on when the
        // main loop asks for its next line.
        state.item.recognition.set(state.reader);
        return;
    }
    // The condition follows the keyword and the one character after it.
    StringC& current = state.reader.getLine();
    // For "REC A=B" the cut is 3 + 1 = 4 and "A=B" remains. A bare "REC" has length 3, so the cut
    // is held to 3 and the condition is empty.
    int const cut = line.keyword.length() + 1;
    current.remove(0, cut < current.length() ? cut : current.length());
    state.item.recognition.set(current, state.reader);
}

// Carries out what storing a value cannot express: noting that a keyword was given, handing the
// reader to a nested object, collecting text, or reporting a keyword that has no effect. Actions
// that read a nested object move the reader past the lines of that object.
void applySpecial(ReadState& state, WorkItemKeywordRow const& row, WorkItemLine const& line)
{
    WorkItem& item = state.item;
    switch (row.special) {
    case Special::None:
    // Nothing is left to do: valueFits has checked the value and storeValue has appended it.
    case Special::EmbeddedFiles:
        return;
    case Special::FirstPage:
        // Set even when the line has no value, so an empty FIRSTPAGE also keeps the default page
        // out.
        state.firstPageGiven = true;
        return;
    case Special::NextPage:
        state.nextPageGiven = true;
        return;
    case Special::MaterialFirst:
        // The material text is already stored; the flag tells a material given as empty from one
        // that was not given, and addOldPage copies it to the page definition.
        item.materialFirstGiven = true;
        return;
    case Special::MaterialNext:
        item.materialNextGiven = true;
        return;
    case Special::Pages:
        // Reads up to and including the closing line of PAGES, so the main loop goes on with the
        // line after it. A second PAGES object appends to the same list.
        item.pages.Read(state.reader);
        return;
    case Special::PagesOrder:
        // Emptied first, so a later PAGESORDER line replaces the earlier order instead of
        // extending it. The names keep their case, since the plain word is cut and not the
        // upper-cased one.
        item.pagesOrder.Flush();
        line.word.tokenizer(u',', item.pagesOrder, /*skipEmpty=*/true);
        return;
    case Special::Positions:
        // Joined as it stands, so a list continued on another line needs its own comma: "A,B," and
        // then "C" give "A,B,C", but "A,B" and then "C" give "A,BC".
        state.positions += line.word;
        return;
    case Special::CopyText:
        return readCopyText(state, line);
    case Special::Recognition:
        return readRecognition(state, line);
    case Special::Calc:
        // CALC and BEFORECALC both come here and fill the same list; AFTERCALC has a list of its
        // own.
        item.calc.Read(state.reader);
        return;
    case Special::AfterCalc:
        item.afterCalc.Read(state.reader);
        return;
    case Special::EnvelopeSortSystem:
        item.envelopeSortSystem.Read(state.reader);
        return;
    case Special::PDFImportDocuments:
        // The row names no member, so storeValue has stored nothing and the setter is what takes
        // the value along with its position.
        item.SetPDFImportDocuments(line.text, state.reader.getPosition());
        return;
    case Special::PDFImportType:
        item.SetPDFImportType(line.text, state.reader.getPosition());
        return;
    case Special::Obsolete:
        // Reading goes on with the next line: an obsolete keyword leaves the work item as it is,
        // and whatever follows it on its line is ignored.
        SysLog.Error2NotRepeat(StringC(u"key word '%1%' in workitem '%2%' is obsolete and unsupported"),
                               StringC(u"Das Schluesselwort '%1%' im WorkItem '%2%' ist veraltet und wird "
                                       u"nicht mehr unterstuetzt"),
                               line.keyword, item.name, StringC(), StringC());
        return;
    case Special::SubtotalStopField:
        // TOPSUBTOTALPOSITION shares this action and gets the same text.
        SysLog.Error2(
            kTciReportLevel,
            StringC(u"key word SUBTOTALSTOPFIELD is no longer supported - please use tables"),
            StringC(u"Das Schluesselwort SUBTOTALSTOPFIELD wird nicht mehr unterstuetzt. Sie koennen "
                    u"Ihre Uebertrage viel einfacher an den Positionen selbst berechnen."),
            StringC(), StringC(), StringC(), StringC());
        return;
    case Special::BottomSubtotalPosition:
        SysLog.Error2(kTciReportLevel,
                      StringC(u"key word BOTTOMSUBTOTALPOSITION is no longer supported - please use tables"),
                      StringC(u"Das Schluesselwort BOTTOMSUBTOTALPOSITION wird nicht mehr unterstuetzt. Sie "
                              u"koennen Ihre Uebertrage viel einfacher an den Positionen selbst berechnen."),
                      StringC(), StringC(), StringC(), StringC());
        return;
    }
}

// Handles one line in a fixed order: split, look up, check, note the page logic, store, then act.
// Lines of nested objects do not come through here, as their own readers consume them.
void readLine(ReadState& state, StringC const& line)
{
    WorkItemLine const split = splitWorkItemLine(line);
    WorkItemKeywordRow const* row = findKeywordRow(kKeywords, split.keyword);
    // The null test has to come first, because valueFits dereferences the row. An unknown keyword
    // and a known one with an unfitting value end the run with the same message.
    if (row == nullptr || !valueFits(*row, split))
        unexpectedKeyword(state, split.keyword);
    // Just noted here; whether the two logics are mixed is judged at the closing line, when all
    // keywords have been seen.
    if (row->logic == Logic::Old)
        state.oldLogic = true;
    else if (row->logic == Logic::New)
        state.newLogic = true;
    // Stored while the reader still stands on this line, so the position kept with the value is
    // the right one. No row at present both stores a value and reads a block, but one that did
    // would depend on this order.
    storeValue(state, *row, split);
    applySpecial(state, *row, split);
}

// A page definition made of the old one-line settings of the first or of the next pages.
struct OldPageSettings
{
    // Pointers to the work item's members rather than values, so that one function can build both
    // page definitions from two constant sets.
    FieldOrValue W::*page;
    ListT<FieldOrValue> W::*designs;
    ListT<FieldOrValue> W::*archiveDesigns;
    FieldOrValue W::*duplex;
    FieldOrValue W::*paperType;
    FieldOrValue W::*inTray;
    FieldOrValue W::*outTray;
    FieldOrValue W::*backPage;
    ListT<FieldOrValue> W::*backPageDesigns;
    FieldOrValue W::*pageDescriptor;
    FieldOrValue W::*gutter;
    FieldOrValue W::*finishing;
    FieldOrValue W::*rotateTo;
    FieldOrValue W::*material;
    bool W::*materialGiven;
};

// Filled by position, so the entries must follow the order of the fields in OldPageSettings. Most
// of them have the same type: swapping two, say the trays, would still compile and put the values
// in the wrong place.
constexpr OldPageSettings kFirstPageSettings{
    &W::firstPage,           &W::designsFirst,   &W::archiveDesignsFirst,
    &W::duplexFirst,         &W::paperTypeFirst, &W::inTrayFirst,
    &W::outTrayFirst,        &W::backPageFirst,  &W::backPageDesignsFirst,
    &W::pageDescriptorFirst, &W::gutterFirst,    &W::finishingFirst,
    &W::rotateToFirst,       &W::materialFirst,  &W::materialFirstGiven,
};
// The same order as above, with the members for the next pages.
constexpr OldPageSettings kNextPageSettings{
    &W::nextPage,           &W::designsNext,   &W::archiveDesignsNext,
    &W::duplexNext,         &W::paperTypeNext, &W::inTrayNext,
    &W::outTrayNext,        &W::backPageNext,  &W::backPageDesignsNext,
    &W::pageDescriptorNext, &W::gutterNext,    &W::finishingNext,
    &W::rotateToNext,       &W::materialNext,  &W::materialNextGiven,
};

// Appends a page definition and copies the old settings into it. The copy is made once, so the
// work item's members must have their final values by then, including the default first page.
void addOldPage(WorkItem& item, char16_t const* name, OldPageSettings const& from)
{
    TCI_PageC& page = item.pages.AddNew();
    page.name = StringC(name);
    page.page = item.*from.page;
    page.designs = item.*from.designs;
    page.archiveDesigns = item.*from.archiveDesigns;
    // Copied whether or not a line gave it; without one it carries the 0 that WorkItem::init()
    // set.
    page.duplex = item.*from.duplex;
    page.paperType = item.*from.paperType;
    page.inTray = item.*from.inTray;
    page.outTray = item.*from.outTray;
    page.backPage = item.*from.backPage;
    page.backPageDesigns = item.*from.backPageDesigns;
    page.pageDescriptor = item.*from.pageDescriptor;
    page.gutter = item.*from.gutter;
    page.finishing = item.*from.finishing;
    page.rotateTo = item.*from.rotateTo;
    page.material = item.*from.material;
    page.materialGiven = item.*from.materialGiven;
    // PAGESORDER belongs to the new logic and cannot have filled this list here, so the order ends
    // up as "FIRST", followed by "NEXT" if there is one.
    item.pagesOrder.Add(StringC(name));
}

// Settles the page logic once the whole body is known. New keywords alone leave the definitions
// read from PAGES untouched, old ones alone build them here, and both together end the run.
void applyPageLogic(ReadState const& state)
{
    WorkItem& item = state.item;
    // Also the way out when neither logic was used: `pages` then stays empty, and the default
    // first page stands in firstPage alone.
    if (!state.oldLogic)
        return;
    if (state.newLogic)
        endConfigRun(
            kMixedPageLogicExitCode,
            u"WorkItem '%1%' use old and new style of page logic. Please decide you for one of both.",
            u"Im WorkItem '%1%' wurde alte und neue Seitenlogik vermischt. Bitte entscheiden Sie sich "
            u"fuer eine von beiden.",
            item.name);
    item.pagesFromOldPageLogic = true;
    // Added before "NEXT", because the place in the list decides which pages a definition serves.
    // A work item with just "DUPLEXFIRST 1" gets this one definition, with the default page and
    // duplex 1.
    addOldPage(item, kFirstPageName, kFirstPageSettings);
    // NEXT settings without NEXTPAGE stay in the work item and reach no page definition.
    if (state.nextPageGiven)
        addOldPage(item, kNextPageName, kNextPageSettings);
}

// Completes the work item at its closing line. The default page has to be set before
// applyPageLogic, which copies firstPage into "FIRST"; the other way round that definition would
// have no page.
void finish(ReadState& state)
{
    // The position is empty because no line of the file gave this value.
    if (!state.firstPageGiven)
        state.item.firstPage.Set(StringC(kDefaultFirstPage), StringC());
    // Done once for the joined text, since a piece may be spread over two POSITIONS lines. Without
    // positions no group is added.
    if (state.positions.is_used())
        AddWorkItemPositions(state.item.positionGroups, state.positions);
    applyPageLogic(state);
}

} // namespace

// Creates the work item, lists it and then fills it line by line until the closing brace. Nested
// objects are read from the same reader within readLine, so a brace seen by this loop is the work
// item's own.
void Read_WorkItem(LineReaderC& reader, StringC const& name)
{
    auto created = std::make_unique<WorkItem>(name);
    // Taken before the pointer is moved into the list. Moving a unique_ptr passes on the ownership
    // and leaves the object where it is, so the reference stays valid.
    ReadState state{.item = *created, .reader = reader, .positions = StringC()};
    // A repeated name is appended unfiled; the check for double definitions ends the run later.
    GlWorkItemList.AddAsPointer(std::move(created));
    while (!reader.eof()) {
        // A copy: blocks read from the reader move its current line on.
        StringC const line = reader.read_line();
        if (line.is_null())
            continue;
        // The first character decides, so anything after the brace is ignored. The reader is left
        // on this line for the caller.
        if (line[0] == u'}') {
            finish(state);
            return;
        }
        readLine(state, line);
    }
    // Reached when the input ends before a closing brace; finish() has then not run, so the listed
    // work item has neither position groups nor old-logic page definitions.
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of WorkItem object '%2%' at line %1%",
                 u"Unerwartetes Ende des WorkItem-Objektes '%2%' auf Zeile %1%", reader.getPosition(), name);
}

// The page record of the page-stream input: its control variables, the page commands written in
// its text, the completion of sides and duplex over a document's pages, and the window text that
// the Calc language reads from an input page.
#include "app/xStream_Page.h"

#include "app/xStream_File.h"
#include "config/IPDFC.h"
#include "core/PageControlNames.h"
#include "pdfin/PDFReaderAnnotationC.h"
#include "pdfin/PDFReaderC.h"

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Takes its text by value, so the caller's string keeps its case.
StringC upper(StringC text)
{
    text.to_upper();
    return text;
}

// Names of the control variables that a page collection's selection gives to its first page only.
constexpr char16_t const* kDuplexS = page_controls::kDuplex;
constexpr char16_t const* kFrontPageS = page_controls::kFrontPage;

bool isDuplexOrFrontPage(StringC const& name)
{
    return name == kDuplexS || name == kFrontPageS;
}

void removeAll(JFStatementList& list, StringC const& name)
{
    // Runs from the end because removing an entry moves the ones behind it, which have been
    // checked already.
    for (int i = list.Size() - 1; i >= 0; --i)
        if (list[i].isData() && list[i].name == name)
            list.RemoveEntry(i);
}

} // namespace

void setPageVar(JFStatementList& list, StringC const& name, StringC const& value, bool global)
{
    // A name already in the list keeps its place and its kind and just gets the new value; the
    // global flag matters for new names alone.
    if (JFStatement* existing = list.FindData(name, 0)) {
        existing->value = value;
        return;
    }
    if (global)
        list.AddVarAsGLOBAL(name, value);
    else
        list.AddVarAsFIELD(name, value);
}

// --- variables from the page itself -------------------------------------------------------------

void xStream_Page::setVarsFromAnnots(PDFReaderAnnotationsC const& pairs)
{
    // Pairs go in one after the other, so when a name occurs twice, also in different case, the
    // later value stands.
    for (int i = 0; i < pairs.count(); ++i)
        setPageVar(Variables, upper(pairs[i].name), pairs[i].value, true);
}

// The caller must pass the position of a PREFIX. With prefix "@@", postfix "##" and separator "=",
// the text "@@Duplex=long##" at position 0 gives start 2 and postfix 13; the command is
// "Duplex=long", the name DUPLEX, the value "long" with its case kept, and position ends at 15.
bool getCommandFromLine(StringC const& text, int& position, StringC& name, StringC& value)
{
    IPDFPageVariablesC const& syntax = GlIPDF.pageVariables;
    const int start = position + syntax.prefix.length();
    // The start is compared with the length first, so the search does not begin behind the text's
    // end. A POSTFIX that is set but does not occur gives -1 too and is treated like one that is
    // not set.
    const int postfix = syntax.postfix.is_used() && start <= text.length() ? text.find(syntax.postfix, start) : -1;
    StringC command;
    if (postfix >= 0) {
        command.substring(text, start, postfix - start);
        position = postfix + syntax.postfix.length();
    } else {
        // Without POSTFIX the command runs to the text's end, less the last character.
        const int end = text.length() - 1;
        // A prefix at the very end leaves no room for a command; it then stays empty and is
        // rejected below instead of being cut with a zero or negative length.
        if (end > start)
            command.substring(text, start, end - start);
        position = text.length();
    }
    std::vector<StringC> pieces = command.split(StringC(syntax.separator));
    // Position has moved on by now, so the caller continues behind a rejected command as well.
    // Just the first two pieces count; what follows a second separator is dropped.
    if (pieces.size() < 2)
        return false;
    pieces[0].trim();
    pieces[1].trim();
    if (pieces[0].is_null() || pieces[1].is_null())
        return false;
    name = upper(pieces[0]);
    value = pieces[1];
    return true;
}

void xStream_Page::setVarsFromText(PDFReaderC& reader)
{
    IPDFPageVariablesC const& syntax = GlIPDF.pageVariables;
    // An empty PREFIX would be found everywhere: it marks no command.
    if (!syntax.allow || syntax.prefix.is_null())
        return;
    const int blocks = reader.getBlocksNo();
    PDFReaderTextInfoC info;
    // Block numbers start at 1, hence the inclusive end. One block can hold several commands, and
    // a command must lie within one block, since each text is searched by itself.
    for (int block = 1; block <= blocks; ++block) {
        info.init();
        reader.getBlockInfo(block, info);
        StringC const& text = info.text;
        int found = text.find(syntax.prefix, 0);
        while (found >= 0) {
            int next = found;
            StringC name, value;
            if (getCommandFromLine(text, next, name, value))
                setPageVar(Variables, name, value, true);
            // Guarantees progress: whatever position came back, the next search starts at least
            // one character further on, so the loop ends.
            if (next <= found)
                next = found + 1;
            if (next > text.length())
                break;
            found = text.find(syntax.prefix, next);
        }
    }
}

// --- control variables ----------------------------------------------------------------------------

void xStream_Page::setDuplex(StringC const& value)
{
    // Reads the first character, so the value must not be empty; setFromVars checks that before
    // the call. Numbers from -1 to 2 are taken as they are, others switch duplex off: "5" gives
    // -1.
    if (value[0] == u'-' || isDigit(value[0])) {
        Duplex = value.to_int();
        if (Duplex < -1 || Duplex > 2)
            Duplex = -1;
        return;
    }
    const StringC word = upper(value);
    // ON depends on the page's shape, so W and H must be set before the variables are evaluated: a
    // page of 595 by 842 gives 1, a landscape or square page 2. An unknown word counts as not
    // given.
    if (word == u"OFF")
        Duplex = -1;
    else if (word == u"LONG")
        Duplex = 1;
    else if (word == u"SHORT")
        Duplex = 2;
    else if (word == u"ON")
        Duplex = H > W ? 1 : 2;
    else
        Duplex = 0;
}

void xStream_Page::setFromVars(JFStatementList& documentVars)
{
    using namespace page_controls;
    // Goes through the list in order, so when several variables set the same member the last one
    // wins. The entries themselves stay in Variables, with their untrimmed values.
    for (int i = 0; i < Variables.Size(); ++i) {
        JFStatement const& variable = Variables[i];
        if (!variable.isData())
            continue;
        StringC const& name = variable.name;
        StringC value = variable.value;
        value.trim();
        // The ticket writers keep data clear of the same names.
        if (!IsPageControl(name)) {
            documentVars.AddVarAsGLOBAL(name, value);
        } else if (name == kDocStart) {
            // Start and stop share DocID; if a page has both, the one later in the list names the
            // document.
            DocStart = true;
            DocID = value;
        } else if (name == kDocStop) {
            DocStop = true;
            DocID = value;
        } else if (name == kFrontPage) {
            // Just the exact text "0" means the back; anything else, even an empty value, means
            // the front.
            Side = value == u"0" ? 2 : 1;
        } else if (name == kPageName) {
            // Names the page for the operator only.
        } else if (name == kPaperType) {
            // Paper type, label, finishing and trays accept an empty value, which clears an
            // earlier setting. Channel, duplex, material, insertions and envelope ignore an empty
            // one and keep what they had.
            PaperType = value;
        } else if (name == kLabel) {
            Label = value;
        } else if (name == kFinishing) {
            Finishing = value;
        } else if (name == kTrayIn || name == kInTray) {
            Intray = value;
        } else if (name == kTrayOut || name == kOutTray) {
            Outtray = value;
        } else if (name == kChannel) {
            if (value.is_used()) {
                Channel = value.to_int();
                // A channel above 2 falls back to -1, the value of a page without a channel.
                if (Channel > 2)
                    Channel = -1;
            }
        } else if (name == kTrash) {
            // The variable's presence is enough: an empty value marks the page as trash too, and
            // "0" takes the mark back.
            Trash = value != u"0";
        } else if (name == kDuplex) {
            if (value.is_used())
                setDuplex(value);
        } else if (name == kMaterial) {
            if (value.is_used())
                Material = value;
        } else if (name.startsWith(kInsertion)) {
            // Compared by the beginning of the name, so several variables with different endings
            // can each add an insertion, in list order. Envelopes are matched the same way, but
            // the last one replaces the others.
            if (value.is_used())
                Insertions.push_back(value);
        } else if (name.startsWith(kEnvelope)) {
            if (value.is_used())
                Envelope = value;
        }
    }
    // The size variables are set after the loop, so this pass does not hand them to documentVars.
    // Values of the same names that came with the page are replaced by the real size; a square
    // page counts as portrait.
    const StringC width = StringC(StringC(W).convert2mm(StringC::MeasurePoint)) + StringC(u"mm");
    const StringC height = StringC(StringC(H).convert2mm(StringC::MeasurePoint)) + StringC(u"mm");
    setPageVar(Variables, StringC(u"PAGE_WIDTH"), width, true);
    setPageVar(Variables, StringC(u"PAGE_HEIGHT"), height, true);
    setPageVar(Variables, StringC(u"PAGE_ORIENTATION"), StringC(W > H ? u"LANDSCAPE" : u"PORTRAIT"), true);
}

void xStream_Page::setOwnControlVars(JFStatementList const& selectionVars, bool firstPage)
{
    // Changes Variables and no other member, so it must run before setFromVars for the selection
    // to reach Side, Duplex and the rest.
    const bool selectionHasDuplex = selectionVars.FindData(StringC(kDuplexS), 0) != nullptr;
    if (selectionHasDuplex) {
        // The page's own duplex and side would compete with the selection's. They go from each
        // page, also from later ones that get no replacement, so that correctDefinitions can work
        // out their sides from the first page.
        removeAll(Variables, StringC(kDuplexS));
        removeAll(Variables, StringC(kFrontPageS));
    }
    for (int i = 0; i < selectionVars.Size(); ++i) {
        JFStatement const& variable = selectionVars[i];
        if (!variable.isData())
            continue;
        // Applies when the selection has a duplex variable. A front-page variable without one is
        // given to each page of the collection.
        if (selectionHasDuplex && !firstPage && isDuplexOrFrontPage(variable.name))
            continue;
        setPageVar(Variables, variable.name, variable.value, false);
    }
}

// --- a document's pages -----------------------------------------------------------------------------

void xStream_PageList::correctDefinitions(bool marking)
{
    // Reset before the test for an empty list, so that a list without pages reports zero pages and
    // sheets.
    PageCount = 0;
    SheetCount = 0;
    if (pages.empty())
        return;
    // The duplex in force for the pages that follow, above 0 while fronts and backs alternate, and
    // the channel of the latest front. Three pages with duplex 1 on the first and no sides given
    // become front, back, front: three pages on two sheets.
    int runningDuplex = 0;
    int frontChannel = -1;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        xStream_Page& page = (*this)[i];
        // The first page is a front and starts the document whatever marking says and whatever
        // side its variables gave.
        if (i == 0) {
            page.DocStart = true;
            page.Side = 1;
        } else if (page.Duplex != 0) {
            // A duplex setting of its own, off included, makes a page begin a new sheet, even if
            // its variables called it a back.
            page.Side = 1;
        } else if (page.Side == 0) {
            // The previous page's side is final here, because pages are completed in order. A page
            // without a side is a back just when duplex is running and the page before is a front.
            page.Side = runningDuplex > 0 && (*this)[i - 1].Side == 1 ? 2 : 1;
        }
        if (marking && i == n - 1)
            page.DocStop = true;

        if (page.Side == 2) {
            // A back shares its front's sheet, so it takes over that channel and drops its own
            // duplex, trays, paper type and finishing. It adds a page but no sheet.
            page.Channel = frontChannel;
            page.Duplex = 0;
            page.Intray.flush();
            page.Outtray.flush();
            page.PaperType.flush();
            page.Finishing.flush();
        } else {
            frontChannel = page.Channel;
            ++SheetCount;
        }
        ++PageCount;

        // Duplex is settled on the front. A back has none, and the last page has no successor that
        // could change its setting.
        if (page.Side == 2 || i + 1 >= n)
            continue;
        // The next page's side as its variables gave it: it is not decided yet.
        switch ((*this)[i + 1].Side) {
        case 1:
            // The next page is a declared front, so this back stays empty: duplex goes off even if
            // the page asked for it.
            page.Duplex = -1;
            runningDuplex = -1;
            break;
        case 2:
            // A declared back needs duplex on its front; without a setting, long edge is used. A
            // given setting is kept.
            if (page.Duplex == 0)
                page.Duplex = 1;
            runningDuplex = page.Duplex;
            break;
        default:
            // With no side declared next, a page's own setting becomes the running one; otherwise
            // the page inherits a running duplex, but not a running off.
            if (page.Duplex != 0)
                runningDuplex = page.Duplex;
            else if (runningDuplex > 0)
                page.Duplex = runningDuplex;
            break;
        }
    }
}

// --- window text --------------------------------------------------------------------------------------

void getWindowFromPDFReder(PDFReaderC* reader, int page, double left, double top, double right, double bottom,
                           StringC& text, bool clip)
{
    // Emptied first, so a missing reader or a page that can't be opened leaves an empty text and
    // not the caller's old one.
    text.flush();
    if (reader == nullptr || !reader->openPDFDocPage(page))
        return;
    reader->getWindow(PDFReaderBoxC(left, top, right, bottom), text, clip);
    // Drops a single closing line break; further ones before it stay.
    if (text.is_used() && text[text.length() - 1] == u'\n')
        text.remove(text.length() - 1, 1);
}

void getWindowFromPDFReder(StringC const& fileName, int page, double left, double top, double right,
                           double bottom, StringC& text, bool clip)
{
    text.flush();
    // Names with this mark give an empty text before the file list is asked to open anything.
    if (fileName.contains(u"(TIFF)"))
        return;
    xStream_File& file = xStream_FileList.open(fileName);
    if (file.Kind != xStream_File::kTIFF) {
        // The pin lives to the end of the block and so spans the whole read from the file.
        const xStream_FilePin pin(file);
        getWindowFromPDFReder(&file, page, left, top, right, bottom, text, clip);
    }
}

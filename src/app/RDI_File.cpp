/*
 * Reads an RDI file and builds a document from each header record and the records after it.
 * GetLine decodes lines, InterpretSingleRDILineStatment turns them into elements in queue_, and
 * three fetch layers above it hand elements out, merge address fields and apply commands.
 * ProcessRDIFile drives GetElement and places the data in the document, which is corrected and
 * processed when the next header or the end of the file comes. An element pointer is valid until
 * the next fetch, because that fetch removes the element from the queue.
 */
#include "app/RDI_File.h"

#include <string>
#include <vector>

#include "app/InputCodePageTables.h"
#include "app/InputDispatch.h"
#include "app/RDI_InterfaceC.h"
#include "app/STXADDR.h"
#include "config/CommonSettings.h"
#include "core/EventLogC.h"
#include "document/Document.h"
#include "document/RunGlobals.h"
#include "statements/JFStatement.h"

// Shared by the whole run: the converter decodes each line read, and code page lines inside the
// file change its setting for the lines that follow.
RDIInputC RDIInput;

namespace {

constexpr int kInputFileExitCode = -4;
constexpr int kNoHeaderExitCode = -8;
constexpr int kMalformedUtf8ExitCode = 1;
// The line reader hands a line of 256 KiB or more on in pieces; a piece of a record is no record, so
// such a line ends the run.
constexpr int kMaxLineBytes = 256 * 1024 - 1;
constexpr int kMaxUtf16LineBytes = 128 * 1024;

bool holdsData(const Document& document)
{
    return document.Size() > 0 || document.positions.Size() > 0;
}

StringC upper(const StringC& text)
{
    StringC result = text;
    return result.to_upper();
}

StringC leadingBlanksRemoved(const StringC& text)
{
    StringC result = text;
    return result.trimLeading();
}

// The first blank-separated word of the text, which loses it.
StringC takeFirstWord(StringC& text)
{
    // Just a blank ends the word, and it stays in the text: "POS1 Hello" gives "POS1" and leaves "
    // Hello". Without a blank the whole text is the word and nothing is left.
    text.trimLeading();
    int end = text.find(u' ');
    if (end < 0)
        end = text.length();
    StringC word;
    word.substring(text, 0, end);
    text.remove(0, end);
    return word;
}

bool isBlankOnly(const StringC& text)
{
    return text.find_first_not_of(u' ') < 0;
}

// The position of the window in the form's order, counted from 0, or -1 when the form does not
// list it. WindowPlaces compares these ranks to order globals.
int windowRank(const RDI_WindowListC& form, const StringC& window)
{
    for (int i = 0; i < form.windows.count(); ++i)
        if (form.windows[i] == window)
            return i;
    return -1;
}

} // namespace

// Clears the content of every kind before setting the new one, so a reused element such as end_
// carries nothing over. The header part exists for Header elements alone; for other kinds the
// pointer is null.
void ElementC::SetType(TypeE kind)
{
    header.reset();
    data = STXRDID();
    index = STXRDII();
    archive = STXRDIP();
    command = RDICOMMAND();
    groupName.flush();
    groupStart.flush();
    type = kind;
    if (kind == Header)
        header = std::make_unique<STXRDIH>();
}

RDI_File::RDI_File(const StringC& fileName) : fileName_(fileName)
{
    // Binary mode keeps the bytes untranslated for the converter, which splits and decodes the
    // lines itself. A failed open is not reported here; ProcessRDIFile asks is_open().
    open(fileName.to_local().c_str(), std::ios::in | std::ios::binary);
}

bool RDI_File::streamAtEnd()
{
    // peek looks for a next byte without taking it, so the end is known before a read runs into
    // it.
    return !good() || peek() == std::char_traits<char>::eof();
}

bool RDI_File::EoF()
{
    // Input can wait in three places: a line put back, the queue, and the stream. An element
    // already handed out stays in the queue until the next fetch, so after the last element this
    // is still false and one more fetch delivers End.
    return !linePending_ && queue_.empty() && streamAtEnd();
}

StringC& RDI_File::GetLine()
{
    // A line put back by readDataLine is handed out again, already decoded and counted. The
    // returned reference is to line_, which the next read overwrites.
    if (linePending_) {
        linePending_ = false;
        return line_;
    }
    if (streamAtEnd()) {
        line_.flush();
        return line_;
    }
    BytestringC& converter = RDIInput.CharConverterIRDI;
    const bool wasUtf16 = converter.isUTF16();
    converter.read_line(*this);
    ++lineCounter_;
    // The limit depends on the mode the converter is in after the read: 131072 for UTF-16,
    // otherwise 262143. Reaching the limit ends the run, like a stream error.
    if (bad() || converter.length() >= (converter.isUTF16() ? kMaxUtf16LineBytes : kMaxLineBytes))
        SysLog.Exit2(kInputFileExitCode, StringC(u"error reading RDI input file '%1%' at line %2%"),
                     StringC(u"Datei-Fehler beim Lesen der RDI-Input-Datei '%1%' in Zeile %2%"), fileName_,
                     StringC(std::to_string(lineCounter_)), StringC(), StringC());
    // The converter can turn to UTF-16 while it reads a line. From then on CCODEPAGE lines no
    // longer switch it, as another code page would misread the rest of the file.
    if (!wasUtf16 && converter.isUTF16())
        ignoreCodePages_ = true;
    bool replaced = false;
    line_.from_Bytestring(converter, replaced);
    // A replaced character means that the text no longer matches the input, so the run ends
    // instead of printing altered data.
    if (replaced)
        SysLog.Exit2(kMalformedUtf8ExitCode, StringC(u"Malformed UTF-8 sequence, file: %1%, line: %2%"),
                     StringC(u"Fehlerhafte UTF-8-Sequenz, Datei: %1%, Zeile: %2%"), fileName_,
                     StringC(std::to_string(lineCounter_)), StringC(), StringC());
    line_.killControlCharWithoutTab();
    return line_;
}

void RDI_File::InterpretSingleRDILineStatment()
{
    // Reads until a line of a known kind was handled. Empty lines and lines with another first
    // character are skipped. A return does not promise a new element: a '^' line and many control
    // lines queue nothing, so the caller has to loop until the queue is filled.
    while (!EoF()) {
        // A copy is needed, because readDataLine calls GetLine again for continuation lines and
        // thereby overwrites line_.
        StringC line = GetLine();
        if (line.is_null())
            continue;
        switch (line[0]) {
        case u'^':
            return;
        case u'H': {
            queue_.push_back(std::make_unique<ElementC>());
            ElementC& element = *queue_.back();
            element.SetType(ElementC::Header);
            // The line must be read before the loop below, which compares the form name. The flags
            // start afresh with each header, so every document can get its own code page fields
            // and its own decision on the reduction.
            element.header->GetFromLine(line);
            isInInclude = false;
            isCodePageFieldGenerated = false;
            isToReduce2SRDI = false;
            for (int i = 0; i < GlRDI.reduceRDI2SRDI.count(); ++i) {
                const StringC& form = GlRDI.reduceRDI2SRDI[i];
                if (form == element.header->formName() || form == u"*")
                    isToReduce2SRDI = true;
            }
            return;
        }
        case u'I':
            queue_.push_back(std::make_unique<ElementC>());
            queue_.back()->SetType(ElementC::Index);
            queue_.back()->index.GetFromLine(line);
            return;
        case u'P':
            queue_.push_back(std::make_unique<ElementC>());
            queue_.back()->SetType(ElementC::Archive);
            queue_.back()->archive.GetFromLine(line);
            return;
        case u'D':
            readDataLine(line);
            return;
        case u'C':
            handleControlLine(line);
            return;
        default:
            break;
        }
    }
}

void RDI_File::readDataLine(StringC& line)
{
    auto element = std::make_unique<ElementC>();
    element->SetType(ElementC::Data);
    STXRDID& record = element->data;
    record.GetFromLine(line, isToReduce2SRDI);
    IsShortRDI = record.isShort;
    // Joins the pieces of a long value: "AB" with a continuation flag followed by "CD" without one
    // gives "ABCD". The flag of the latest piece decides whether to go on.
    while (record.continuationFlag.is_used() && !EoF()) {
        StringC next = GetLine();
        if (next.is_null())
            continue;
        if (next[0] == u'D') {
            STXRDID more;
            more.GetFromLine(next, isToReduce2SRDI);
            IsShortRDI = more.isShort;
            record.value += more.value;
            record.continuationFlag = more.continuationFlag;
        } else if (next[0] == u'H' || next[0] == u'C') {
            // A header or control line ends the value even though more was announced. It is put
            // back, so that the next GetLine delivers it and the record it starts is not lost.
            linePending_ = true;
            break;
        }
    }
    SplitDatasFromCommands(std::move(element));
}

void RDI_File::queueCodePageField(const StringC& name, const StringC& value)
{
    auto element = std::make_unique<ElementC>();
    element->SetType(ElementC::Data);
    element->data.fieldName = name;
    element->data.value = value;
    SplitDatasFromCommands(std::move(element));
}

void RDI_File::switchCodePage(const StringC& line)
{
    StringC number;
    // Takes up to four characters from index 10, just behind "CCODEPAGE ": "CCODEPAGE 1100" gives
    // "1100". The clamping keeps a shorter line within bounds; with nine characters both start and
    // length fit and the number is empty.
    number.substring(line, std::min(10, line.length()), std::max(0, std::min(4, line.length() - 10)));
    if (number == RDIInput.CharConverterIRDILastSAPCodePage)
        return;
    const StringC name = CodePageNameOf(RDI_CodePage_Transformation, number);
    if (name.is_used())
        RDIInput.CharConverterIRDI.setCodePage(name);
    else
        SysLog.Error2(
            StringC(u"warning: unknown SAP codepage '%1%'; definition ignored"),
            StringC(u"Warnung: Die SAP-CodePage '%1%' ist unbekannt und konnte nicht gesetzt werden"), number,
            StringC(), StringC(), StringC());
    RDIInput.CharConverterIRDILastSAPCodePage = number;
}

void RDI_File::handleControlLine(const StringC& line)
{
    const bool codePageLine = line.startsWith(u"CCODEPAGE");
    // The first code page line of a document outside an include also becomes data fields. With
    // "CCODEPAGE 1100 LANGUAGE D" the parts at index 1 and 3 give "1100" and "D"; a shorter line
    // gives fewer fields.
    if (codePageLine && !isInInclude && !isCodePageFieldGenerated) {
        isCodePageFieldGenerated = true;
        const std::vector<StringC> parts = line.split(StringC(u" "));
        if (parts.size() > 1)
            queueCodePageField(StringC(u"STXRDI_CODEPAGE"), parts[1]);
        if (parts.size() > 3)
            queueCodePageField(StringC(u"STXRDI_LANGUAGE"), parts[3]);
    }
    if (codePageLine && !GlRDI.ignoreCP && !ignoreCodePages_)
        switchCodePage(line);
    if (line.startsWith(u"CINC-BEGIN ")) {
        // Lines inside an include may switch the converter, so the page in force before it is
        // remembered here and set again at CINC-END.
        savedCodePage_ = RDIInput.CharConverterIRDI.getCodePage();
        isInInclude = true;
    } else if (line.startsWith(u"CINC-END ")) {
        RDIInput.CharConverterIRDI.setCodePage(savedCodePage_);
        isInInclude = false;
    }
    // Code pages and includes are handled whatever this setting says; it governs just whether
    // control lines also become command elements.
    if (!GlRDI.lineControl)
        return;
    if (line.startsWith(u"CRDI-CONTROL %%LINES") || line.startsWith(u"CINC-")) {
        queue_.push_back(std::make_unique<ElementC>());
        ElementC& element = *queue_.back();
        element.SetType(ElementC::Command);
        static const StringC kBegin(u"CRDI-CONTROL %%LINES-BEGIN ");
        if (line.startsWith(kBegin)) {
            StringC rest;
            rest.substring(line, kBegin.length(), line.length() - kBegin.length());
            element.command.kind = RDICOMMAND::PositionBegin;
            element.command.name = takeFirstWord(rest);
        } else if (line.startsWith(u"CRDI-CONTROL %%LINES-END ")) {
            element.command.kind = RDICOMMAND::PositionEnd;
        }
    }
}

void RDI_File::SplitDatasFromCommands(std::unique_ptr<ElementC> element)
{
    // Splits a data record into up to three queue entries: a start command, the remaining data and
    // an end command. "^ITEM POS1 Hello ^ENDITEM" becomes PositionBegin with the name POS1, the
    // data "Hello " and PositionEnd. A record without command words is queued as it is.
    STXRDID& record = element->data;
    const bool groupsArePositions = GlCommonSettings.jetFormGroupCompatible != 0;
    // Matching uses an upper-case copy without leading blanks, while the text is cut from the
    // original, so command words may have any case and the data keeps its own.
    StringC examined = upper(leadingBlanksRemoved(record.value));
    struct StartWord
    {
        const char16_t* word;
        int kind;
    };
    const StartWord starts[] = {
        {u"^FIELD", RDICOMMAND::Field},
        {u"^ITEM", RDICOMMAND::PositionBegin},
        {u"^POSITION", RDICOMMAND::PositionBegin},
        {u"^GROUP", groupsArePositions ? RDICOMMAND::PositionBegin : RDICOMMAND::GroupBegin},
        {u"^GLOBAL", RDICOMMAND::Field},
    };
    // The raw pointer stays usable after the unique_ptr has moved into the queue, since the
    // element itself does not move.
    ElementC* data = element.get();
    for (const StartWord& start : starts) {
        if (!examined.startsWith(start.word))
            continue;
        if (start.word == std::u16string_view(u"^GLOBAL"))
            record.kindLabel = u"GLOBAL";
        auto command = std::make_unique<ElementC>();
        command->SetType(ElementC::Command);
        RDICOMMAND& c = command->command;
        c.kind = start.kind;
        c.elementName = record.elementName;
        c.newLineFlag = record.newLineFlag;
        c.window = record.window;
        c.column9Flag = record.column9Flag;
        c.kindLabel = record.kindLabel;
        StringC rest = leadingBlanksRemoved(record.value);
        rest.remove(0, StringC(start.word).length());
        c.name = takeFirstWord(rest);
        queue_.push_back(std::move(command));
        // Nothing but the command and its name: no data element is queued, and there is no text
        // left that could hold an end word.
        if (isBlankOnly(rest))
            return;
        record.value = rest;
        // The command has taken over these flags. Left on the data too, they would start the same
        // line twice; applyCommand and GetElement hand the line start on where it is needed.
        record.column9Flag.flush();
        record.newLineFlag.flush();
        break;
    }
    queue_.push_back(std::move(element));

    examined = upper(leadingBlanksRemoved(data->data.value));
    struct EndWord
    {
        const char16_t* word;
        int kind;
    };
    const EndWord ends[] = {
        {u"^ENDFIELD", RDICOMMAND::EndField},
        {u"^ENDGLOBAL", RDICOMMAND::EndField},
        {u"^ENDITEM", RDICOMMAND::PositionEnd},
        {u"^ENDPOSITION", RDICOMMAND::PositionEnd},
        {u"^ENDGROUP", groupsArePositions ? RDICOMMAND::PositionEnd : RDICOMMAND::GroupEnd},
    };
    int kind = -1;
    int cut = -1;
    for (const EndWord& end : ends) {
        const int at = examined.find(end.word);
        if (at >= 0) {
            kind = end.kind;
            cut = at;
        }
    }
    if (kind < 0)
        return;
    auto command = std::make_unique<ElementC>();
    command->SetType(ElementC::Command);
    command->command.kind = kind;
    command->command.elementName = data->data.elementName;
    command->command.window = data->data.window;
    StringC before;
    // The cut position was found in text without leading blanks, so the same blanks must be
    // removed here or the cut would fall too early.
    before.substring(leadingBlanksRemoved(data->data.value), 0, cut);
    if (isBlankOnly(before)) {
        // With no text before the end word the data element goes, and its line start passes to the
        // command. The flag must be copied before pop_back, which destroys the element `data`
        // points to.
        command->command.newLineFlag = data->data.newLineFlag;
        queue_.pop_back();
    } else {
        data->data.value = before.trimLeading();
    }
    queue_.push_back(std::move(command));
}

ElementC* RDI_File::GetCommandOrFieldOrAddressElement()
{
    // The front of the queue is normally the element handed out last, so it is dropped first.
    // freshFront_ marks a front that was put there or looked at without being handed out; it is
    // kept for exactly one fetch.
    if (freshFront_)
        freshFront_ = false;
    else if (!queue_.empty())
        queue_.pop_front();
    if (!queue_.empty())
        return queue_.front().get();
    if (!linePending_ && streamAtEnd()) {
        end_.SetType(ElementC::End);
        return &end_;
    }
    // One line may queue nothing, hence the loop. If the file ends while searching, the End
    // element below is returned; it belongs to the file object and not to the queue.
    while (queue_.empty() && !EoF())
        InterpretSingleRDILineStatment();
    if (!queue_.empty())
        return queue_.front().get();
    end_.SetType(ElementC::End);
    return &end_;
}

ElementC* RDI_File::mergeAddressRun(ElementC& first)
{
    STXADDR address;
    // These values are copied now, because `first` is the queue's front and is moved into
    // `sources` in the first pass of the loop.
    const StringC element = first.data.elementName;
    const StringC column9 = first.data.column9Flag;
    const StringC window = first.data.window;
    const StringC newLine = first.data.newLineFlag;
    address.InsertTagIntoAddress(first.data);
    std::deque<std::unique_ptr<ElementC>> sources;
    for (;;) {
        sources.push_back(std::move(queue_.front()));
        queue_.pop_front();
        // The handed-out element has just been removed by hand, so the next fetch must not drop
        // another one.
        freshFront_ = true;
        if (EoF())
            break;
        ElementC* next = GetCommandOrFieldOrAddressElement();
        if (next->type != ElementC::Data || !address.InsertTagIntoAddress(next->data))
            break;
    }
    // The element that ended the run (if any) stays at the front and has not been handed out yet.
    freshFront_ = false;
    StringC countryKey;
    StringC postCode;
    const StringC text = address.BuildAddress(countryKey, postCode);
    // Names are counted separately for positions and for the document: SLP starts again with each
    // new position or group, SLN with each header.
    const bool inPosition = element.is_used() && window == GlRDI.mainWindow;
    NameCounters& counters = inPosition ? SLP : SLN;
    StringC suffix;
    // With this setting the window is put in front of names later on, so it is left out here. The
    // leading '_' goes because the prefixes below already end in one.
    if (GlRDI.includeWindowNameInGlobalFields) {
        suffix = NewWindowElementName(StringC(), element, counters);
        if (suffix.length() > 1 && suffix[0] == u'_')
            suffix.remove(0, 1);
    } else {
        suffix = NewWindowElementName(window, element, counters);
    }
    // New elements go to the front of the queue, so they are made in reverse order. With both
    // options on, the reader gets the source fields, then ADRSPLZ_, ADRSLKZ_ and at last ADRS_.
    auto makeData = [&](const char16_t* prefix, const StringC& value, bool withFlags) {
        auto made = std::make_unique<ElementC>();
        made->SetType(ElementC::Data);
        made->data.elementName = element;
        made->data.window = window;
        if (withFlags) {
            made->data.column9Flag = column9;
            made->data.newLineFlag = newLine;
        }
        made->data.fieldName = StringC(prefix) + suffix;
        made->data.value = value;
        queue_.push_front(std::move(made));
    };
    // The line start belongs to the first element of the group alone. Before another element is
    // put in front, the current front gives up its flags, and the new front receives them.
    auto clearFrontFlags = [&] {
        queue_.front()->data.column9Flag.flush();
        queue_.front()->data.newLineFlag.flush();
    };
    makeData(u"ADRS_", text, true);
    if (GlRDI.insertZipFields) {
        clearFrontFlags();
        makeData(u"ADRSLKZ_", countryKey, false);
        makeData(u"ADRSPLZ_", postCode, true);
    }
    if (GlRDI.insertAddressSourceFields) {
        clearFrontFlags();
        // Walking the sources backwards while pushing to the front restores their order in the
        // file.
        for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
            StringC& name = (*it)->data.fieldName;
            name.prepend(u"ADD_");
            if (GlRDI.uniqueAddressSourceFields)
                name += suffix;
            queue_.push_front(std::move(*it));
        }
        queue_.front()->data.column9Flag = column9;
        queue_.front()->data.newLineFlag = newLine;
    }
    return queue_.front().get();
}

ElementC* RDI_File::GetCommandOrFieldElement()
{
    // Address merging sits in this layer, so that address fields following a field command are
    // merged as well: applyCommand fetches through here too.
    ElementC* element = GetCommandOrFieldOrAddressElement();
    if (element->type == ElementC::Data && element->data.fieldName.startsWith(u"STXADDRESS"))
        return mergeAddressRun(*element);
    return element;
}

void RDI_File::emptyState()
{
    // This clears the current window too, so a caller that goes on in a new window has to set
    // currentWindow_ after the call, not before.
    for (StringC* text : {&pendingPosition_, &pendingPositionStart_, &currentElement_, &currentNewLine_,
                          &groupName_, &groupStart_, &currentWindow_})
        text->flush();
}

void RDI_File::applyCommand(const RDICOMMAND& command)
{
    if (command.window != currentWindow_) {
        emptyState();
        currentWindow_ = command.window;
    }
    if (command.newLineFlag.is_used()) {
        currentElement_ = command.elementName;
        currentNewLine_ = command.newLineFlag;
    }
    switch (command.kind) {
    // Gathers the data elements up to the next other element into one field: a field ADR followed
    // by "A" and "B" gets the value "A", a line feed and "B". The field takes its name from the
    // command once a first value is found.
    case RDICOMMAND::Field: {
        auto made = std::make_unique<ElementC>();
        made->SetType(ElementC::Data);
        STXRDID& field = made->data;
        field.elementName = command.elementName;
        field.newLineFlag = command.newLineFlag;
        field.window = command.window;
        field.column9Flag = command.column9Flag;
        field.kindLabel = command.kindLabel;
        bool first = true;
        for (;;) {
            if (EoF())
                break;
            ElementC* next = GetCommandOrFieldElement();
            // End is returned just when the queue is empty and the input is used up, so the EoF
            // test at the top then leaves the loop.
            if (next->type == ElementC::End)
                continue;
            if (next->type != ElementC::Data) {
                // The element that stopped the field has been looked at but not dealt with; the
                // mark makes a later fetch deliver it again.
                freshFront_ = true;
                break;
            }
            if (first) {
                field.fieldName = command.name;
                field.value = next->data.value;
                first = false;
            } else {
                field.value += u'\n';
                field.value += next->data.value;
            }
        }
        // The command itself sits at the front when nothing followed it; it is handed out no more.
        if (!freshFront_ && !queue_.empty())
            queue_.pop_front();
        queue_.push_front(std::move(made));
        // The finished field has not been handed out yet; without the mark the next fetch in
        // GetElement would drop it.
        freshFront_ = true;
        break;
    }
    case RDICOMMAND::PositionBegin: {
        // Opens a position: GetElement gives its name to the data that follows, and the "X" marks
        // the first of them as a new entry. The POS__ field is queued behind data split from the
        // same line, so that data comes first.
        pendingPosition_ = command.name;
        pendingPositionStart_ = u"X";
        auto made = std::make_unique<ElementC>();
        made->SetType(ElementC::Data);
        made->data.window = command.window;
        made->data.fieldName = StringC(u"POS__") + command.name;
        if (GlRDI.convertPositionToField)
            made->data.value = u"1";
        queue_.push_back(std::move(made));
        break;
    }
    case RDICOMMAND::PositionEnd:
        pendingPosition_.flush();
        pendingPositionStart_.flush();
        break;
    case RDICOMMAND::GroupBegin:
    case RDICOMMAND::GroupEnd:
        groupName_ = command.kind == RDICOMMAND::GroupBegin ? command.name : StringC();
        groupStart_ = u"X";
        pendingPosition_.flush();
        pendingPositionStart_ = u"X";
        break;
    default:
        break;
    }
}

ElementC* RDI_File::GetElement()
{
    for (;;) {
        ElementC* element = GetCommandOrFieldElement();
        switch (element->type) {
        case ElementC::Data: {
            STXRDID& record = element->data;
            // A change of window ends the inheritance of element name and line start. Whether an
            // open position or group ends as well depends on the setting.
            if (record.window != currentWindow_) {
                if (GlRDI.newWindowRestartsPositions) {
                    emptyState();
                } else {
                    currentElement_.flush();
                    currentNewLine_.flush();
                }
                currentWindow_ = record.window;
            }
            element->groupName = groupName_;
            element->groupStart = groupStart_;
            // Just the first data element of a group carries the start mark; placeInPosition opens
            // a new group on it.
            groupStart_.flush();
            // A record without its own line start takes over the one left by a command, and the
            // element name with it. A record that has one sets the name for those that follow.
            if (record.newLineFlag.is_null()) {
                record.newLineFlag = currentNewLine_;
                record.elementName = currentElement_;
            } else {
                currentElement_ = record.elementName;
            }
            currentNewLine_.flush();
            // An open position overrides the record's own name and line start. After "^ITEM POS1"
            // the first record gets POS1 with "X" and the second POS1 with an empty flag, so
            // placeInPosition puts both into one entry.
            if (pendingPosition_.is_used()) {
                record.elementName = pendingPosition_;
                record.newLineFlag = pendingPositionStart_;
                pendingPositionStart_.flush();
            }
            if (record.fieldName.is_null() && GlRDI.suppressFixTextStrings)
                emptyState();
            return element;
        }
        case ElementC::Header:
            emptyState();
            return element;
        case ElementC::Command: {
            // The command leaves the queue with the next fetch; a field command fetches on.
            const RDICOMMAND command = element->command;
            applyCommand(command);
            break;
        }
        default:
            return element;
        }
    }
}

namespace {

// Where globals of windows go in the document's statements, kept up to date at every insertion so
// that placing a global costs no scan of the statements before it: for each window of the form the
// first statement the form places after it (or the count, when there is none), and the first
// statement of the main window.
class WindowPlaces
{
  public:
    void reset(const Document& document, int formIndex)
    {
        // Must be called after the header's fields are in the document, since their windows count.
        // Without a known form firstAfter_ is empty, and formPlace answers -1.
        form_ = formIndex < 0 ? nullptr : &GlRDI_FormsList[formIndex];
        firstAfter_.assign(form_ == nullptr ? 0 : form_->windows.count(), document.Size());
        firstMain_ = document.Size();
        // Scanning from the back lets the lowest matching index win, as each earlier hit
        // overwrites a later one.
        for (int i = document.Size() - 1; i >= 0; --i) {
            const StringC& window = document[i].qualifier;
            for (int rank = 0; rank < static_cast<int>(firstAfter_.size()); ++rank)
                if (placedAfter(window, rank))
                    firstAfter_[rank] = i;
            if (window == GlRDI.mainWindow)
                firstMain_ = i;
        }
    }

    // The index before which a global of the window goes by the form; -1 when the form does not say.
    int formPlace(const StringC& window) const
    {
        if (form_ == nullptr || window.is_null())
            return -1;
        const int rank = windowRank(*form_, window);
        return rank < 0 ? -1 : firstAfter_[rank];
    }
    int firstMain() const { return firstMain_; }

    // A statement of the window was inserted at `at`.
    void inserted(const StringC& window, int at)
    {
        // A place at or behind `at` has moved. With a place of 5 and an insertion at 5, it stays 5
        // if the new statement's window comes after the rank and becomes 6 if not. Places before
        // `at` stay valid.
        for (int rank = 0; rank < static_cast<int>(firstAfter_.size()); ++rank)
            if (firstAfter_[rank] >= at)
                firstAfter_[rank] = placedAfter(window, rank) ? at : firstAfter_[rank] + 1;
        if (firstMain_ >= at)
            firstMain_ = window == GlRDI.mainWindow ? at : firstMain_ + 1;
    }

  private:
    // Needs a form: it is called from loops over firstAfter_, which run zero times without one. A
    // window the form does not list counts as after all listed ones. The same window is not after
    // itself, so a new global goes behind the earlier globals of its window.
    bool placedAfter(const StringC& window, int rank) const
    {
        if (window.is_null())
            return false;
        const int otherRank = windowRank(*form_, window);
        return otherRank < 0 || otherRank > rank;
    }

    const RDI_WindowListC* form_ = nullptr;
    std::vector<int> firstAfter_;
    int firstMain_ = 0;
};

// A statement's window and element name, its control data, are read once more only to name it when
// it has no name or to put the window in front of its name, and the window of the document's last
// statement to place the next global. A statement that needs them no more drops them while it is at
// hand: the document's last pass would otherwise free them one by one, long after they were made.
bool keepsControlData(const JFStatement& statement)
{
    return statement.name.is_null() || GlRDI.includeWindowNameInGlobalFields;
}

void dropControlDataUnlessKept(JFStatement& statement)
{
    if (!keepsControlData(statement))
        statement.KillControlData();
}

void insertStatement(Document& document, WindowPlaces& places, std::unique_ptr<JFStatement> statement, int at)
{
    if (at < 0 || at > document.Size())
        at = document.Size();
    // Copied first, because the statement may drop its control data and is then moved away, while
    // places still needs the window afterwards.
    const StringC window = statement->qualifier;
    // Only the last statement's window is read again by the placing.
    if (at < document.Size())
        dropControlDataUnlessKept(*statement);
    else if (document.Size() > 0)
        dropControlDataUnlessKept(document[document.Size() - 1]);
    document.AddAtAsPointer(std::move(statement), at);
    places.inserted(window, at);
}

void placeGlobal(Document& document, WindowPlaces& places, STXRDID& record, JFStatement&& statement)
{
    const StringC& window = statement.qualifier;
    const int place = places.formPlace(window);
    if (place >= 0) {
        auto field = std::make_unique<JFStatement>();
        record.BuildField(*field);
        insertStatement(document, places, std::move(field), place);
        return;
    }
    statement.type = jfGlobal;
    const StringC& mainWindow = GlRDI.mainWindow;
    // The form gives no place, so the global is appended. If the last statement belongs to the
    // main window, a global of another named window goes before the first main window statement
    // instead.
    int at = document.Size();
    if (window.is_used() && window != mainWindow && document.Size() > 0 &&
        document[document.Size() - 1].qualifier == mainWindow)
        at = places.firstMain();
    insertStatement(document, places, std::make_unique<JFStatement>(std::move(statement)), at);
}

void placeInPosition(Document& document, RDI_File& file, ElementC& element, JFStatement&& statement)
{
    dropControlDataUnlessKept(statement);
    STXRDID& record = element.data;
    PositionsType* target = &document.positions;
    if (element.groupName.is_null()) {
        if (GlRDI.killGUnderscore && record.elementName.startsWith(u"G_"))
            record.elementName.remove(0, 2);
    } else {
        GroupsType& groups = document.groups;
        // A start mark opens a new group even if the last one has the same name, so two groups of
        // one name in succession stay apart.
        const bool sameGroup = element.groupStart.is_null() && groups.count() > 0 &&
                               groups[groups.count() - 1].name == element.groupName;
        if (sameGroup) {
            target = &groups[groups.count() - 1];
        } else {
            file.SLP.Flush();
            target = &groups.AddNew();
            target->name = element.groupName;
        }
    }
    // The statement joins the last entry just when it does not start a line and the names agree.
    // The size test must come before Last(), as a new group has no entries yet.
    if (record.newLineFlag.is_null() && target->Size() > 0 && target->Last().name == record.elementName) {
        target->Last().AddAsPointer(std::make_unique<JFStatement>(std::move(statement)));
        return;
    }
    file.SLP.Flush();
    target->AddNew(record.elementName).AddAsPointer(std::make_unique<JFStatement>(std::move(statement)));
}

void addData(Document& document, RDI_File& file, ElementC& element, WindowPlaces& places)
{
    STXRDID& record = element.data;
    // This test comes before the header check, so with the setting on, a wholly empty record ahead
    // of the first header does not end the run.
    if (GlRDI.killEmptyFields && record.newLineFlag.is_null() && record.column9Flag.is_null() &&
        record.fieldName.is_null() && record.value.is_null())
        return;
    // A header always puts fields into the document, so an empty document here means data without
    // a header.
    if (document.Size() == 0)
        SysLog.Exit2(kNoHeaderExitCode, StringC(u"RDI file don't start with a header line STXRDIH"),
                     StringC(u"Der RDI-File beginnt nicht mit einer Haederzeile STXRDIH"), StringC(),
                     StringC(), StringC(), StringC());
    // Comes before the comparisons with GLOBAL and with the names of existing entries, which are
    // exact.
    record.elementName.to_upper();
    JFStatement statement;
    record.BuildField(statement);
    bool atDocumentLevel;
    // In the long format, with MAIN as main window, a record of window INFO goes to the document,
    // as does one in MAIN named GLOBAL, while one in MAIN named ITEM goes to a position. The short
    // format decides by group and element name alone.
    if (!file.IsShortRDI) {
        const StringC& window = record.window;
        atDocumentLevel = (window.is_used() && window != GlRDI.mainWindow) ||
                          record.elementName == u"GLOBAL" || record.kindLabel.is_used() ||
                          record.elementName.is_null();
    } else {
        atDocumentLevel = element.groupName.is_null() && record.elementName.is_null();
    }
    if (atDocumentLevel)
        placeGlobal(document, places, record, std::move(statement));
    else
        placeInPosition(document, file, element, std::move(statement));
}

// The globals of an index or archive record, appended; they belong to no window.
template <class Record> void appendGlobals(Document& document, WindowPlaces& places, const Record& record)
{
    // BuildFields appends by itself, so the places are told afterwards, one statement at a time.
    // With ten statements and a place of 10 for "no later window", two new fields move it to 11
    // and then 12.
    const int before = document.Size();
    record.BuildFields(document);
    for (int at = before; at < document.Size(); ++at)
        places.inserted(StringC(), at);
}

int formIndexOf(const Document& document)
{
    const StringC form = document.FindField(StringC(u"STXRDI_TDFORM"));
    int found = -1;
    // The loop runs to the end, so of several entries with the same form name the last one counts.
    // Without a match the result is -1 and globals are placed without a form order.
    for (int i = 0; i < GlRDI_FormsList.count(); ++i)
        if (GlRDI_FormsList[i].formName == form)
            found = i;
    return found;
}

void finishDocument(std::unique_ptr<Document>& document, RDI_File& file)
{
    // Before the first header the document is empty; it is then neither processed nor replaced.
    if (!holdsData(*document))
        return;
    CorrectRDIConversion(*document, file);
    ProcessInputDocument(*document);
    document = std::make_unique<Document>();
}

// The corrections of one entry of the document's positions or of a group, all while its statements
// are at hand: a document may be far larger than the processor's caches, and a walk of the whole
// document per correction would fetch every statement from memory once for each. Each list numbers
// its unnamed statements on its own, so the entries need no order among them. False when the entry
// is left empty and goes.
bool correctEntry(JFStatementList& entry, NameCounters& counters, bool xmlNames)
{
    CorrectStatementsOfList(entry, counters, xmlNames);
    // Tested after the correction above, since that step may remove statements and so leave the
    // entry empty.
    if (KillsEmptyFields() && GlRDI.killEmptyPositions && entry.Size() == 0)
        return false;
    // Control data may go from here on: the correction that can need window and element name for
    // naming is done.
    entry.positions.KillControlData();
    if (xmlNames) {
        CorrectXMLNames(entry.name);
        CorrectXMLNames(entry.positions);
    }
    return true;
}

void correctEntries(PositionsType& entries, NameCounters& counters, bool xmlNames)
{
    // Runs from the back, so that removing entry i does not shift the entries still to be visited.
    for (int i = entries.Size() - 1; i >= 0; --i)
        if (!correctEntry(entries[i], counters, xmlNames))
            entries.RemoveEntry(i);
    if (xmlNames)
        CorrectXMLNamesOfList(entries);
}

} // namespace

void CorrectRDIConversion(Document& document, RDI_File& file)
{
    // The document's own statements, its positions and its groups are corrected with the same
    // counters, SLN, which belong to the file object. They must therefore not be flushed before
    // this has run.
    CorrectStatementsOfList(document, file.SLN, /*xmlNames=*/true);
    CorrectXMLNames(document.name);
    correctEntries(document.positions, file.SLN, /*xmlNames=*/true);
    // The groups' names stay as they are.
    for (int g = document.groups.count() - 1; g >= 0; --g) {
        correctEntries(document.groups[g], file.SLN, /*xmlNames=*/false);
        // A group whose entries were all removed goes too; the loop runs backwards for the same
        // reason as in correctEntries.
        if (document.groups[g].Size() == 0)
            document.groups.RemoveEntry(g);
    }
}

void ProcessRDIFile(StringC& fileName)
{
    if (!GlRDI.loaded) {
        StringC settingsFile(RunSettings.RDIINIs);
        Read_RDI_INI(settingsFile);
    }
    // The converter is shared and may still hold the page of an earlier file, so the standard page
    // is set before the first line is read.
    RDIInput.CharConverterIRDI.setCodePage(GlRDI.standardCP);
    RDI_File file(fileName);
    if (!file.is_open())
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening RDI input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der RDI-Input-Datei '%1%'"), fileName, StringC(),
                     StringC(), StringC());
    auto document = std::make_unique<Document>();
    int formIndex = -1;
    WindowPlaces places;
    while (!file.EoF()) {
        ElementC* element = file.GetElement();
        switch (element->type) {
        case ElementC::Header:
            // The order matters: the previous document is finished while its counters still stand,
            // then they are flushed. The new header's fields follow, as the form is looked up from
            // them, and the places are computed from both.
            finishDocument(document, file);
            file.SLN.Flush();
            file.SLP.Flush();
            element->header->BuildFields(*document);
            formIndex = formIndexOf(*document);
            places.reset(*document, formIndex);
            break;
        case ElementC::Data:
            addData(*document, file, *element, places);
            break;
        case ElementC::Index:
            appendGlobals(*document, places, element->index);
            break;
        case ElementC::Archive:
            appendGlobals(*document, places, element->archive);
            break;
        default:
            break;
        }
    }
    // No header follows the last document, so it is finished here.
    finishDocument(document, file);
}

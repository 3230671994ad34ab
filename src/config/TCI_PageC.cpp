// Reading PAGES and PAGE objects: the page-name check of the list and the keyword table of a page.
#include "config/TCI_PageC.h"

#include <string_view>

#include "config/ConfigFailures.h"
#include "config/KeywordTable.h"
#include "config/WorkItemLine.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

namespace {

// Which form of the value a keyword takes.
enum class Form {
    Word, // the first blank-delimited token of the value
    Text, // the whole value, trimmed
};

// One keyword of a PAGE object: it sets one setting (the last line wins) or appends to one list.
struct PageKeywordRow
{
    std::u16string_view keyword;
    Form form;
    FieldOrValue TCI_PageC::*setting = nullptr;
    ListT<FieldOrValue> TCI_PageC::*list = nullptr;
};

using P = TCI_PageC;
// The material of a page is not among them: only the old page logic of a work item sets it.
constexpr PageKeywordRow kPageKeywords[] = {
    {.keyword = u"PAGE", .form = Form::Word, .setting = &P::page},
    {.keyword = u"DESIGNS", .form = Form::Word, .list = &P::designs},
    {.keyword = u"ARCHIVEDESIGNS", .form = Form::Word, .list = &P::archiveDesigns},
    {.keyword = u"DUPLEX", .form = Form::Word, .setting = &P::duplex},
    {.keyword = u"PAPERTYPE", .form = Form::Word, .setting = &P::paperType},
    {.keyword = u"INTRAY", .form = Form::Text, .setting = &P::inTray},
    {.keyword = u"OUTTRAY", .form = Form::Text, .setting = &P::outTray},
    {.keyword = u"BACKPAGE", .form = Form::Word, .setting = &P::backPage},
    {.keyword = u"BACKPAGEDESIGNS", .form = Form::Word, .list = &P::backPageDesigns},
    {.keyword = u"PAGEDESCRIPTOR", .form = Form::Word, .setting = &P::pageDescriptor},
    {.keyword = u"GUTTER", .form = Form::Word, .setting = &P::gutter},
    {.keyword = u"FINISHING", .form = Form::Text, .setting = &P::finishing},
    {.keyword = u"ROTATETO", .form = Form::Word, .setting = &P::rotateTo},
};

bool isClosingLine(StringC const& line)
{
    return line[0] == u'}';
}

// The header of a PAGE object inside PAGES: "PAGE", the name and "{".
struct PageHeader
{
    StringC first;  // upper-cased
    StringC name;   // upper-cased
    StringC opener; // as written
};

PageHeader pageHeaderOf(StringC const& line)
{
    ListT<StringC> words;
    line.tokenizer(u' ', words, /*skipEmpty=*/true);
    PageHeader header;
    StringC* slots[] = {&header.first, &header.name, &header.opener};
    for (int i = 0; i < words.count() && i < 3; ++i)
        *slots[i] = words[i];
    header.first.to_upper();
    header.name.to_upper();
    return header;
}

bool isPageHeader(PageHeader const& header)
{
    return header.first == u"PAGE" && header.name.is_used() && header.opener == u"{";
}

} // namespace

TCI_PageC::TCI_PageC()
{
    init();
}

TCI_PageC::~TCI_PageC() = default;

void TCI_PageC::init()
{
    duplex.Set(0);
    materialGiven = false;
}

void TCI_PageC::Read(LineReaderC& reader, StringC const& page_name)
{
    name = page_name;
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        if (isClosingLine(line))
            return;
        WorkItemLine const split = splitWorkItemLine(line);
        PageKeywordRow const* row = findKeywordRow(kPageKeywords, split.keyword);
        if (row == nullptr)
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in Page object '%3%' at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im Page-Objekt '%3%' auf Zeile %2%",
                         split.keyword, reader.getPosition(), name);
        StringC const& value = row->form == Form::Word ? split.word : split.text;
        FieldOrValue& target = row->setting != nullptr ? this->*row->setting : (this->*row->list).AddNew();
        target.Set(value, reader.getPosition());
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Page object '%2%' at line %1%",
                 u"Unerwartetes Ende des Page-Objektes '%2%' auf Zeile %1%", reader.getPosition(), name);
}

void TCI_PageListC::Read(LineReaderC& reader)
{
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        if (isClosingLine(line))
            return;
        PageHeader const header = pageHeaderOf(line);
        if (!isPageHeader(header))
            endConfigRun(kUnexpectedKeywordExitCode, u"unexpected key word '%1%' in Pages object at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im Pages-Objekt auf Zeile %2%", header.first,
                         reader.getPosition());
        if (find(header.name) != nullptr) {
            // The body of the ignored object is not skipped: its lines are read as lines of PAGES,
            // where any setting line ends the run and its closing line closes PAGES.
            SysLog.Error2(StringC(u"redefinition of page '%1%' was ignored"),
                          StringC(u"Die doppelte Definition der Page '%1%' wurde ignoriert"), header.name,
                          StringC(), StringC(), StringC());
            continue;
        }
        AddNew().Read(reader, header.name);
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Pages object at line %1%",
                 u"Unerwartetes Ende des Pages-Objektes auf Zeile %1%", reader.getPosition());
}

TCI_PageC const* TCI_PageListC::find(StringC const& page_name) const
{
    for (int i = 0; i < count(); ++i) {
        if ((*this)[i].name == page_name)
            return &(*this)[i];
    }
    return nullptr;
}

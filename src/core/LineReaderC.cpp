#include "core/LineReaderC.h"

#include <memory>
#include <string>

#include "core/EventLogC.h"
#include "core/LineReaderFileC.h"
#include "core/SystemServices.h"

StringC LineReaderCodePage;
const StringC LRINCLUDE(u"*include ");
const StringC LRSECSTART(u"*sectionstart ");
const StringC LRSECSTOP(u"*sectionstop ");

ILineReader::~ILineReader() = default;

namespace {

// Directive lines are split into words at blanks: the directive, then its operands. An include
// names the file in the second word and the section in the third; the section directives name
// the section in the second.
constexpr int secondWord = 1;
constexpr int thirdWord = 2;
// Marks an include word as the name of an include variable.
constexpr char16_t variableMark = u'@';

// A stream at its end, or one that failed: either way nothing more can come from it, so a read
// error ends the file instead of being retried for ever. Asked of the stream buffer rather than
// through peek(), whose sentry costs more than the question: it is asked twice for every line, and
// the end-of-file flag that peek() would set is asked of nobody.
bool atEnd(LineReaderFileC& file)
{
    return !file.good() || file.rdbuf()->sgetc() == std::ifstream::traits_type::eof();
}

StringC decimal(long long value)
{
    return StringC(std::to_string(value));
}

// What a physical line's bytes allow: a line of ASCII in a code page that reads ASCII as itself is
// widened as it is, which gives the text every decoder of those code pages would give (a line that
// begins with a byte-order mark is never plain: its first byte is not ASCII). Without control bytes
// it needs no blanking either.
enum class ByteForm {
    Decoded,
    PlainAscii,
    PlainAsciiWithControls,
};

ByteForm byteFormOf(const BytestringC& line)
{
    const BytestringC::CodePageType codePage = line.getCodePage();
    if (codePage != BytestringC::cpLocal && codePage != BytestringC::cpOEM && codePage != BytestringC::cpUTF8)
        return ByteForm::Decoded;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.c_str());
    bool controls = false;
    for (int i = 0; i < line.length(); ++i) {
        if (bytes[i] >= 0x80)
            return ByteForm::Decoded;
        controls = controls || bytes[i] < 0x20;
    }
    return controls ? ByteForm::PlainAsciiWithControls : ByteForm::PlainAscii;
}

StringC withoutVariableMark(const StringC& word)
{
    StringC name = word;
    name.remove(0, 1);
    return name;
}

} // namespace

// --- include variables ----------------------------------------------------------------------------

void LineReaderVariablesC::set(const StringC& name, const StringC& value)
{
    const int index = find(name);
    if (index >= 0) {
        (*this)[index].value = value;
        return;
    }
    LineReaderVariableC& added = AddNew();
    added.name = name;
    added.name.to_upper();
    added.value = value;
}

int LineReaderVariablesC::find(const StringC& name) const
{
    StringC wanted = name;
    wanted.to_upper();
    for (int index = 0; index < count(); ++index) {
        if ((*this)[index].name == wanted)
            return index;
    }
    return -1;
}

// --- one file of the stack -------------------------------------------------------------------------

bool LineReaderFileC::open(const StringC& name, const LineReaderC& reader)
{
    flush();
    StringC name_directory, base_name, extension;
    SplitFileName(name, name_directory, base_name, extension);
    if (name_directory.is_used() && FileExists(name)) {
        full_name = GetFullFileName(name);
    } else {
        // The including files' directories, innermost first, then the include directories; a
        // directory equal to the one tried just before is not tried twice.
        StringC tried;
        const auto tryDirectory = [&](const StringC& candidate_directory) {
            if (full_name.is_used() || candidate_directory == tried)
                return;
            tried = candidate_directory;
            const StringC candidate = candidate_directory + base_name + extension;
            if (FileExists(candidate))
                full_name = GetFullFileName(candidate);
        };
        for (int index = reader.count() - 2; index >= 0; --index)
            tryDirectory(reader[index].directory);
        const ListT<StringC>& include_directories = reader.includeDirectories();
        for (int index = 0; index < include_directories.count(); ++index)
            tryDirectory(include_directories[index]);
        if (full_name.is_null())
            full_name = GetFullFileName(name);
    }
    StringC ignored_base, ignored_extension;
    SplitFileName(full_name, directory, ignored_base, ignored_extension);
    if (IsRegularFile(full_name))
        std::ifstream::open(LocalFileName(full_name), std::ios::in | std::ios::binary);
    else
        setstate(std::ios::failbit); // as a failed open leaves the stream
    return is_open();
}

void LineReaderFileC::flush()
{
    if (is_open())
        close();
    clear();
    full_name = StringC();
    section = StringC();
    section_active = true;
    lines_read = 0;
}

// --- the reader -------------------------------------------------------------------------------------

LineReaderC::LineReaderC() = default;

LineReaderC::~LineReaderC() = default;

bool LineReaderC::open(const StringC& name, bool resolveEntities)
{
    close();
    resolve_entities_ = resolveEntities;
    main_name_ = name;
    return pushFile(/*mainFile=*/true).open(name, *this);
}

bool LineReaderC::is_open() const
{
    return count() > 0 && (*this)[count() - 1].is_open();
}

bool LineReaderC::fail() const
{
    return count() == 0 || (*this)[count() - 1].fail();
}

void LineReaderC::close()
{
    Flush();
}

void LineReaderC::setCodePage(const StringC& name)
{
    code_page_.setCodePage(name);
}

bool LineReaderC::eof()
{
    if (count() == 0)
        return true;
    return count() == 1 && atEnd((*this)[0]);
}

StringC LineReaderC::getPosition()
{
    if (count() == 0)
        return StringC(u"EOF (") + main_name_ + StringC(u")");
    const LineReaderFileC& file = current();
    return decimal(file.lines_read) + StringC(u" (") + file.full_name + StringC(u")");
}

StringC& LineReaderC::read_line()
{
    while (count() > 0) {
        LineReaderFileC& file = current();
        if (atEnd(file)) {
            finishFileAtEnd();
            continue;
        }
        const LineKind kind = readPhysicalLine(file);
        if (line_.is_null())
            continue;
        if (resolve_entities_)
            line_.resolveEntitys();
        switch (kind) {
        case LineKind::Content:
            if (file.section_active && line_.is_used())
                return line_;
            break;
        case LineKind::Comment:
            handleComment();
            break;
        }
    }
    line_ = StringC();
    return line_;
}

// Pushes a new file with its code page: the control files' code page when one is set, else the
// local one for the main file and the reader's own for included files.
LineReaderFileC& LineReaderC::pushFile(bool mainFile)
{
    LineReaderFileC& file = *AddAsPointer(std::make_unique<LineReaderFileC>());
    if (LineReaderCodePage.is_used())
        file.line.setCodePage(LineReaderCodePage);
    else if (!mainFile)
        file.line.setCodePage(code_page_.getCodePage());
    return file;
}

void LineReaderC::popFile()
{
    RemoveEntry(count() - 1);
}

void LineReaderC::finishFileAtEnd()
{
    const LineReaderFileC& file = current();
    if (!file.section_active)
        SysLog.Error2(StringC(u"section '%1%' not found in file '%2%'"),
                      StringC(u"die gesuchte Section '%1%' wurde in der Datei '%2%' nicht gefunden"),
                      file.section, file.full_name, StringC(), StringC());
    popFile();
}

LineReaderC::LineKind LineReaderC::readPhysicalLine(LineReaderFileC& file)
{
    file.line.read_line(file);
    ++file.lines_read;
    // Plain lines give the same text as the decoders in a fraction of their time: most lines of most
    // files, and every line of the large ones (the postage accounting store), are plain.
    const ByteForm form = byteFormOf(file.line);
    if (form == ByteForm::Decoded) {
        bool replaced = false;
        line_.from_Bytestring(file.line, replaced);
        // A control file is the operator's: a line that is not what its code page says is not guessed at.
        if (replaced)
            SysLog.Exit2(-4, StringC(u"malformed UTF-8 sequence in line %1% of file '%2%'"),
                         StringC(u"fehlerhafte UTF-8-Sequenz in Zeile %1% der Datei '%2%'"),
                         decimal(file.lines_read), file.full_name, StringC(), StringC());
    } else {
        line_.from_Latin1(file.line);
    }
    if (form != ByteForm::PlainAscii)
        line_.killControlChar();
    // Judged before trimming: an indented directive is content.
    const LineKind kind =
        line_.is_used() && (line_[0] == u'*' || line_[0] == u'#') ? LineKind::Comment : LineKind::Content;
    line_.trim();
    return kind;
}

void LineReaderC::splitWords()
{
    line_.tokenizer(u' ', words_, /*skipEmpty=*/true);
}

void LineReaderC::handleComment()
{
    struct Directive
    {
        const StringC* opening;
        void (LineReaderC::*handle)();
    };
    static const Directive directives[] = {
        {.opening = &LRINCLUDE, .handle = &LineReaderC::followInclude},
        {.opening = &LRSECSTART, .handle = &LineReaderC::startSection},
        {.opening = &LRSECSTOP, .handle = &LineReaderC::stopSection},
    };
    for (const Directive& directive : directives) {
        if (line_.startsWith(*directive.opening)) {
            (this->*directive.handle)();
            return;
        }
    }
    // Anything else is a plain comment ("*Include " too: directives are case-sensitive).
}

void LineReaderC::followInclude()
{
    if (!current().section_active)
        return;
    const StringC position = getPosition();
    splitWords();
    const StringC file_name =
        words_.count() > secondWord ? includeFileName(words_[secondWord], position) : StringC();
    const StringC section =
        words_.count() > thirdWord ? includeSection(words_[thirdWord], position) : StringC();
    if (file_name.is_null())
        return;

    LineReaderFileC& file = pushFile(/*mainFile=*/false);
    if (!file.open(file_name, *this))
        SysLog.Exit2(-4, StringC(u"error opening include file '%1%' in file '%2%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der Include-Datei '%1%' von der Datei '%2%'"),
                     file_name, position, StringC(), StringC());
    for (int index = 0; index < count() - 1; ++index) {
        if ((*this)[index].full_name == file.full_name)
            SysLog.Exit2(-5, StringC(u"recursive loop for include file '%1%'"),
                         StringC(u"Rekursive Endlosschleife beim Aufruf der Include-Datei '%1%'"),
                         file.full_name, StringC(), StringC(), StringC());
    }
    if (section.is_null()) {
        SysLog.Log2(StringC(u"loading include file '%1%'"), StringC(u"Lade Include-Datei '%1%'"),
                    file.full_name, StringC(), StringC(), StringC());
        return;
    }
    file.section = section;
    file.section_active = false;
    SysLog.Log2(StringC(u"loading include file '%1%' section '%2%'"),
                StringC(u"Lade Include-Datei '%1%' Section '%2%'"), file.full_name, section, StringC(),
                StringC());
}

// The file word of an include line, or the value of the variable it names.
StringC LineReaderC::includeFileName(const StringC& word, const StringC& position)
{
    if (word[0] != variableMark)
        return word;
    const StringC name = withoutVariableMark(word);
    const int index = variables_.find(name);
    if (index < 0)
        SysLog.Exit2(
            -4, StringC(u"include call for a none existing variable '%1%' called in file '%2%'"),
            StringC(u"Include-Kommando mit einer nicht existenten Variable '%1%' aufgerufen in der Datei "
                    u"'%2%'"),
            name, position, StringC(), StringC());
    return variables_[index].value;
}

// The section word of an include line, or the trimmed value of the variable it names.
StringC LineReaderC::includeSection(const StringC& word, const StringC& position)
{
    if (word[0] != variableMark)
        return word;
    const StringC name = withoutVariableMark(word);
    const int index = variables_.find(name);
    StringC section = index >= 0 ? variables_[index].value : StringC();
    section.trim();
    if (section.is_null())
        SysLog.Exit2(
            -5, StringC(u"section of include call for a empty variable '%1%' called in file '%2%'"),
            StringC(u"Section eines Include-Kommandos mit einer leeren Variable '%1%' aufgerufen in der "
                    u"Datei '%2%'"),
            name, position, StringC(), StringC());
    return section;
}

void LineReaderC::startSection()
{
    splitWords();
    LineReaderFileC& file = current();
    if (words_.count() > secondWord && words_[secondWord] == file.section)
        file.section_active = true;
}

void LineReaderC::stopSection()
{
    splitWords();
    const LineReaderFileC& file = current();
    // Reading goes on behind the include line in the including file.
    if (words_.count() > secondWord && words_[secondWord] == file.section && file.section_active)
        popFile();
}

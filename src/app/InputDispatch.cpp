// The dispatch table: one row per branch, in the order in which the branches are tried. A row names
// the first character of the file, the editions it belongs to, a test of the first lines, the kind
// of input the log names and the reader. The first row that fits is taken; a file that no row fits
// has an unknown format.
#include "app/InputDispatch.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/RunStopSignals.h"
#include "core/SystemServices.h"
#include "document/Document.h"
#include "document/RunGlobals.h"

namespace {

constexpr int kInputFileExitCode = -4;

// The openings of first lines that the dispatch tests for.
constexpr const char* kPdfS = "%PDF";
constexpr const char* JOBs = "^JOB";
constexpr const char* JZ_LIST_TAGs = "<JZ_LIST_TAG>";

// The editions of the program family, as bits, so that a row can belong to several.
enum Edition : std::uint8_t {
    kBrevantis = 1,
    kFolvera = 2,
    kDispira = 4,
    kOtherEdition = 8, // an edition the dispatch does not know
    kAnyEdition = kBrevantis | kFolvera | kDispira | kOtherEdition,
    kNotBrevantis = kFolvera | kDispira | kOtherEdition,
};

Edition editionOf(const StringC& product)
{
    if (product.startsWith("Brevantis"))
        return kBrevantis;
    if (product.startsWith("Folvera"))
        return kFolvera;
    if (product.startsWith("Dispira"))
        return kDispira;
    return kOtherEdition;
}

// The first lines of the file, read as the tests need them.
class Peek
{
  public:
    explicit Peek(std::ifstream& in) : in_(in) {}

    void readFirst() { first_ = readLine(); }
    const StringC& first() const { return first_; }
    // The line after the first; read on first use.
    const StringC& second()
    {
        if (!second_read_) {
            second_ = readLine();
            second_read_ = true;
        }
        return second_;
    }

  private:
    StringC readLine()
    {
        bytes_.read_line(in_);
        StringC text;
        if (decodes(text) && (text.is_used() || bytes_.is_null()))
            return text;
        // Bytes that give no text in the file's code page are read as 7-bit ASCII, this line and
        // every later one.
        bytes_.setCodePage(BytestringC::cpASCII);
        text.from_CodePage(bytes_);
        return text;
    }
    bool decodes(StringC& text)
    {
        try {
            text.from_Bytestring(bytes_);
            return true;
        } catch (const std::exception&) {
            // Malformed bytes after a UTF-8 byte-order mark: binary data, not text.
            return false;
        }
    }

    std::ifstream& in_;
    BytestringC bytes_;
    StringC first_;
    StringC second_;
    bool second_read_ = false;
};

StringC lowered(const StringC& text)
{
    StringC lower = text;
    lower.to_lower();
    return lower;
}

// --- tests of the first lines ----------------------------------------------------------------------

bool always(Peek&)
{
    return true;
}
bool beginsPdf(Peek& peek)
{
    return peek.first().startsWith(kPdfS);
}
bool secondBeginsListTag(Peek& peek)
{
    return peek.second().startsWith(JZ_LIST_TAGs);
}
bool dispiraXtf(Peek& peek)
{
    return peek.second().startsWith("<job") || lowered(peek.first()).contains(u"<job");
}
bool secondBeginsPageSelections(Peek& peek)
{
    return lowered(peek.second()).startsWith("<pageselections");
}
bool secondBeginsJob(Peek& peek)
{
    return lowered(peek.second()).startsWith("<job");
}
bool firstContainsPageSelections(Peek& peek)
{
    return lowered(peek.first()).contains(u"<pageselections");
}
bool firstContainsJob(Peek& peek)
{
    return lowered(peek.first()).contains(u"<job");
}
bool rdiJob(Peek& peek)
{
    StringC upper = peek.first();
    upper.to_upper();
    return upper.startsWith(JOBs) && peek.second().startsWith("H");
}
bool isRecordLine(Peek& peek);

// The kind of input, as the log and the "not supported yet" message name it.
struct Kind
{
    std::u16string_view english;
    std::u16string_view german;
    bool logged = true; // whether the dispatch logs the kind before calling the reader
};

constexpr Kind kPdf{u"PDF", u"PDF"};
constexpr Kind kFolveraXml{u"Folvera XML", u"Folvera XML"};
constexpr Kind kXml{u"XML", u"XML"};
constexpr Kind kXtf{u"XTF", u"XTF"};
constexpr Kind kBrevantisXml{u"Brevantis XML", u"Brevantis XML"};
constexpr Kind kRdi{u"RDI", u"RDI"};
constexpr Kind kJetForm{u"Enhanced Adobe Present (JetForm)", u"erweitertes Adobe Present (JetForm)"};
constexpr Kind kJson{u"JSON", u"JSON"};
constexpr Kind kRecord{u"Record Format", u"Record Format"};
constexpr Kind kCsv{u"CSV", u"CSV"};
// Any other first byte goes to the page-stream reader, which finds out itself whether it can read
// the file; TIFF files come this way.
constexpr Kind kPageStream{u"PDF or TIFF", u"PDF oder TIFF", /*logged=*/false};

// A first character of 0 stands for every character that no other row names.
constexpr char16_t kOtherCharacter = 0;

struct DispatchRow
{
    char16_t first;
    std::uint8_t editions;
    bool (*test)(Peek&);
    const Kind* kind;
    InputReader reader;
};

constexpr std::array kDispatch = {
    DispatchRow{u'%', kBrevantis, &beginsPdf, &kPdf, InputReader::PageStream},
    DispatchRow{u'<', kFolvera, &secondBeginsListTag, &kFolveraXml, InputReader::FolveraListXML},
    DispatchRow{u'<', kFolvera, &always, &kXml, InputReader::XML},
    DispatchRow{u'<', kDispira, &dispiraXtf, &kXtf, InputReader::XTFJob},
    DispatchRow{u'<', kBrevantis, &secondBeginsPageSelections, &kBrevantisXml, InputReader::PageSelectionJob},
    DispatchRow{u'<', kBrevantis, &secondBeginsJob, &kXtf, InputReader::XTFJob},
    DispatchRow{u'<', kBrevantis, &firstContainsPageSelections, &kBrevantisXml,
                InputReader::PageSelectionJob},
    DispatchRow{u'<', kBrevantis, &firstContainsJob, &kXtf, InputReader::XTFJob},
    DispatchRow{u'H', kFolvera, &always, &kRdi, InputReader::RDI},
    DispatchRow{u'^', kFolvera, &rdiJob, &kRdi, InputReader::RDI},
    DispatchRow{u'^', kFolvera, &always, &kJetForm, InputReader::JetForm},
    DispatchRow{u'{', kAnyEdition, &always, &kJson, InputReader::JSON},
    DispatchRow{kOtherCharacter, kBrevantis, &always, &kPageStream, InputReader::PageStream},
    DispatchRow{kOtherCharacter, kNotBrevantis, &isRecordLine, &kRecord, InputReader::Record},
    DispatchRow{kOtherCharacter, kNotBrevantis, &always, &kCsv, InputReader::CSV},
};

constexpr std::size_t kReaderCount = static_cast<std::size_t>(InputReader::CSV) + 1;
std::array<InputReaderEntry, kReaderCount> registeredReaders;
StringC inputEdition;
DocumentSinkF documentSink = nullptr;

InputReaderEntry& entryOf(InputReader reader)
{
    return registeredReaders[static_cast<std::size_t>(reader)];
}

bool isRecordLine(Peek& peek)
{
    const auto accepts = entryOf(InputReader::Record).accepts;
    // Without the record reader the question cannot be answered; the file then goes to the row
    // that says so.
    return accepts == nullptr || accepts(peek.first());
}

bool namedByARow(char16_t first)
{
    for (const DispatchRow& row : kDispatch)
        if (row.first == first)
            return true;
    return false;
}

const DispatchRow* chooseRow(Peek& peek, Edition edition)
{
    const char16_t named = peek.first()[0];
    const char16_t first = namedByARow(named) ? named : kOtherCharacter;
    for (const DispatchRow& row : kDispatch) {
        if (row.first != first || (row.editions & edition) == 0)
            continue;
        if (row.test(peek))
            return &row;
    }
    return nullptr;
}

[[noreturn]] void endNotSupported(const StringC& fileName, const Kind& kind)
{
    const bool german = SysLog.isLanguageGER();
    SysLog.Exit(kInputNotSupportedExitCode,
                german ? StringC(u"Eingabedatei '%1%' der Art '%2%' wird noch nicht unterstuetzt")
                       : StringC(u"input file '%1%' of kind '%2%' is not supported yet"),
                fileName, StringC(german ? kind.german : kind.english), StringC(), StringC());
}

} // namespace

void setInputReader(InputReader reader, InputReaderEntry entry)
{
    entryOf(reader) = entry;
}

void resetInputReaders()
{
    registeredReaders = {};
    inputEdition = StringC();
    documentSink = nullptr;
}

void setInputEdition(const StringC& edition)
{
    inputEdition = edition;
}

void setDocumentSink(DocumentSinkF sink)
{
    documentSink = sink;
}

void ProcessInputDocument(Document& document)
{
    EndRunIfStopped();
    if (documentSink != nullptr)
        documentSink(document);
    else
        document.Process();
}

void ProcessDataFile(StringC& fileName)
{
    ProcessDataFile(fileName, inputEdition.is_used() ? inputEdition : ProductInfo.ProductAndVersion);
}

void ProcessDataFile(StringC& fileName, const StringC& edition)
{
    // A sort file found here is not deleted: it may belong to a run beside this one.
    // A directory or device opens as a stream that reads nothing, and a pipe's opening waits for a
    // writer: only a regular file is input.
    std::ifstream in;
    if (IsRegularFile(fileName))
        in.open(BytestringC(fileName).c_str(), std::ios::binary);
    if (!in.is_open())
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der Input-Datei '%1%'"), fileName, StringC(),
                     StringC(), StringC());
    Peek peek(in);
    peek.readFirst();
    if (peek.first().is_null()) {
        SysLog.Error2(StringC(u"first line of input file '%1%' is empty"),
                      StringC(u"Die erste Zeile der Datei '%1%' ist leer"), fileName, StringC(), StringC(),
                      StringC());
        return;
    }
    if (peek.first()[0] == u'<')
        peek.second();

    const DispatchRow* row = chooseRow(peek, editionOf(edition));
    if (row == nullptr)
        SysLog.Exit2(kInputFileExitCode, StringC(u"the input file has an unknown format"),
                     StringC(u"Die zu verarbeitenden Datei ist in einem unbekannten Format"), StringC(),
                     StringC(), StringC(), StringC());
    const Kind& kind = *row->kind;
    if (kind.logged)
        SysLog.Log2(StringC(u"processing input file '%1%' as ") + StringC(kind.english),
                    StringC(u"Verarbeite die Datei '%1%' als ") + StringC(kind.german), fileName, StringC(),
                    StringC(), StringC());
    const InputReaderEntry& reader = entryOf(row->reader);
    if (reader.process == nullptr)
        endNotSupported(fileName, kind);
    reader.process(fileName);
}

#pragma once
// The input dispatch: which reader processes an input file, chosen by its first line (for XML also
// its second) and the edition of the program. The readers open the file themselves; the dispatch
// only peeks.
//
// Readers register themselves at start-up. A file whose reader is not part of the program yet ends
// the run with -110, naming the kind of input.
#include "core/StringC.h"

// The readers the dispatch can choose.
enum class InputReader {
    PageStream,       // PDF and TIFF page streams
    PageSelectionJob, // XML page-selection jobs
    XTFJob,           // XTF ticket jobs
    JSON,
    XML,            // XML data streams
    FolveraListXML, // XML data streams of list files
    RDI,            // SAP RDI data streams
    JetForm,        // caret-statement data streams
    Record,         // fixed-column record data streams
    CSV,
};

struct InputReaderEntry
{
    // Processes the whole file.
    void (*process)(StringC& fileName) = nullptr;
    // Only the record reader: whether a first line is one of its records.
    bool (*accepts)(const StringC& firstLine) = nullptr;
};

// Registers a reader, replacing the one registered before.
void setInputReader(InputReader reader, InputReaderEntry entry);
// Forgets every registered reader, the edition set for the dispatch and the document sink. For
// tests.
void resetInputReaders();

// The edition the dispatch tests instead of the program's own (a product text such as "Folvera
// 6.0.1000"); empty: the program's. Lets a test run go the sibling editions' ways.
void setInputEdition(const StringC& edition);

class Document;
// Where every reader hands each business document it has built; null: Document::Process. The
// reader deletes the document afterwards.
using DocumentSinkF = void (*)(Document& document);
void setDocumentSink(DocumentSinkF sink);
// Hands the document to the sink.
void ProcessInputDocument(Document& document);

// The exit code of an input whose reader is not part of the program yet.
inline constexpr int kInputNotSupportedExitCode = -110;

// Hands the file to its reader and returns when the reader has processed it. An empty first line is
// logged and the file skipped; an unreadable file or an unknown format ends the run. `edition` is
// the product text whose first word chooses the branches ("Brevantis ...", "Folvera ...",
// "Dispira ...").
void ProcessDataFile(StringC& fileName, const StringC& edition);
// The same under the edition of this program.
void ProcessDataFile(StringC& fileName);

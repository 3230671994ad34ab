/*
 * Connects each kind of input to the function that reads it, as entries of a dispatch table that
 * takes plain function pointers. Nothing is opened or read here; a reader runs only when its entry
 * is called.
 */
#include "app/JobAndDataInputs.h"

#include "app/CSVFile.h"
#include "app/InputDispatch.h"
#include "app/JFDataStream.h"
#include "app/JSONInput.h"
#include "app/PageSelectionJob.h"
#include "app/RDI_File.h"
#include "app/RecordFile.h"
#include "app/XMLDataStream.h"
#include "app/XTFJob.h"

namespace {

// An entry's reader receives just the file name, so the list mode is fixed in a wrapper. This one
// and the next differ in that argument alone.
void processXMLDataStream(StringC& fileName)
{
    ProcessXMLFile(fileName, /*listMode=*/0);
}

// A list file, as the program writes its own document XML: every child of the root is a document.
void processListXMLDataStream(StringC& fileName)
{
    ProcessXMLFile(fileName, /*listMode=*/1);
}

} // namespace

void registerJobAndDataInputs()
{
    setInputReader(InputReader::PageSelectionJob, InputReaderEntry{&ProcessBrevantisXMLFile, nullptr});
    setInputReader(InputReader::XTFJob, InputReaderEntry{&ProcessBrevantisXTFFile, nullptr});
    setInputReader(InputReader::JSON, InputReaderEntry{&ProcessJSONFile, nullptr});
    setInputReader(InputReader::XML, InputReaderEntry{&processXMLDataStream, nullptr});
    setInputReader(InputReader::FolveraListXML, InputReaderEntry{&processListXMLDataStream, nullptr});
    setInputReader(InputReader::CSV, InputReaderEntry{&ProcessCSVDataFile, nullptr});
    setInputReader(InputReader::JetForm, InputReaderEntry{&ProcessJFDataFile, nullptr});
    // The one entry here with a second function, isLineARecord; the others leave that place null.
    setInputReader(InputReader::Record, InputReaderEntry{&ProcessRecordDataFile, &isLineARecord});
    setInputReader(InputReader::RDI, InputReaderEntry{&ProcessRDIFile, nullptr});
}

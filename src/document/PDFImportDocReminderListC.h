#pragma once
// The import files of a run with their measured pages, by file name as the import list names them,
// so that every import file is loaded and measured once per run however many parts name it. The list
// only grows: a file changed on disk during the run keeps the pages it had when it was first named.
//
// Also the syntax of an import list (PDFIMPORTDOCUMENTS): entries separated by ',' or ';', empty
// entries skipped, blanks kept as part of the names; an entry is a file name, or a file name, '|' and
// a page selector.
#include <vector>

#include "core/HashListT.h"
#include "core/StringC.h"
#include "pdfout/PDFImportDimensionsNamesC.h"

class PDFImportDocReminderC
{
  public:
    StringC FileName;
    PDFImportDimensionsNamesC Pages;

    StringC const& GetHashName() const { return FileName; }
};

class PDFImportDocReminderListC : public HashListT<StringC, PDFImportDocReminderC>
{
  public:
    PDFImportDocReminderListC();
};

// The list of the run.
PDFImportDocReminderListC& PDFImportDocReminders();
// Forgets every file measured. For tests and the reset of the run globals.
void ResetPDFImportDocReminders();

// One entry of an import list.
struct PDFImportEntryC
{
    StringC Entry;    // as written
    StringC FileName; // the whole entry when it has no selector
    StringC Selector; // empty when the entry has none
};

// The entries of an import list in order. An entry is split at '|' only when that gives exactly two
// non-empty parts; otherwise the whole entry, '|' included, is the file name.
std::vector<PDFImportEntryC> SplitPDFImportList(StringC const& list);

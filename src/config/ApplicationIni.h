#pragma once
// The application ini file: read once at start-up into the program-wide settings objects.
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

extern LineReaderC APPIniFile;
// The range of job numbers the output-file naming may use.
extern int JobIDBegin;
extern int JobIDEnd;

// Reads the whole file; the name is replaced by its absolute form. Fatal errors end the run.
void Read_JZ_INI(StringC& fileName);
void Read_JobID(LineReaderC& reader);

// An object of the file whose reader is not part of this program yet, or not registered (LOCALES,
// MATERIALS, PAPERFORMATS): its lines are kept for that reader.
struct PendingIniObjectC
{
    StringC name;     // upper-cased object name
    StringC position; // position text of the opening line
    ListT<StringC> lines;
};
extern ListT<PendingIniObjectC> PendingIniObjects;

// The readers of the LOCALES, BARCODES and PRODUCTIONSPLIT objects' bodies, which the locale table,
// the barcode settings and the post-processor (above this folder) register at start-up; while none
// is registered the object is kept like those not read yet.
using IniObjectBodyReader = void (*)(LineReaderC& reader);
extern IniObjectBodyReader LocalesIniReader;
extern IniObjectBodyReader BarcodesIniReader;
extern IniObjectBodyReader ProductionSplitIniReader;
// The readers of the MATERIALS and PAPERFORMATS objects, which the materials registry (above this
// folder) registers at start-up; the application ini file and the TCI files both hand them their
// objects.
extern IniObjectBodyReader MaterialsObjectReader;
extern IniObjectBodyReader PaperFormatsObjectReader;

// Reports (as an error) each kept object of the name that the run needs but cannot read yet;
// false when the file held no such object.
bool ReportPendingIniObject(const StringC& name);

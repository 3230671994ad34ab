#pragma once
// The program-wide settings of a run that the driver owns: product and version texts, the names of
// the control files, the switches and paths the options give, the start time and the run counters.
//
// They are gathered in a few registry objects instead of loose globals, each with a reset that puts
// every field back to its default, so that one test never sees the options of another. Settings
// that other folders own (GlOutputInterface, CommandLineVars, EstimatePCI, LineReaderCodePage, SysLog,
// FileDescriptorList) stay where they are; the driver sets them.
#include <cstdint>

#include "core/DateTimeC.h"
#include "core/StringC.h"
#include "document/DocumentRun.h" // DocumentRun: the document counter and "-NDS"
#include "outfiles/TicketingVarsConfigC.h"

class LineReaderC;

// What the program says it is. The first word of ProductAndVersion is the edition, which chooses
// the branches of the input dispatch.
struct ProductInfoC
{
    StringC VersionOfProduct{u"6.0.1000"};
    // The version of the product family, shown beside the product version.
    StringC VersionOfKorvo{u"3.9"};
    StringC V_BUILD{u"Release"};
    StringC V_COMPILER{u"x64"};
    // Set at the start of the run: "Brevantis " and VersionOfProduct; a copy of the version.
    StringC ProductAndVersion;
    StringC VersionNumber;

    void reset() { *this = ProductInfoC(); }
};

extern ProductInfoC ProductInfo;

// The settings one run collects from its options before it reads any control file.
struct RunSettingsC
{
    // --- control files; a name without a directory is looked for in the ini path ---
    StringC BrevantisINIS{u"brevantis.ini"};
    StringC FontsINIS{u"fonts.ini"};
    StringC RDIINIs{u"rdi.ini"};
    StringC XMLINIs{u"xml.ini"};
    StringC DPDVINIs{u"dpdv.ini"};
    StringC PSPINIs{u"psp.ini"};
    StringC InsertionSetFileName{u"insertionset.xml"};
    StringC EntgeltDBFileName{u"entgelt.db"};

    // --- switches ---
    std::int32_t DebugPDF = 0;                      // "-DBP", "-DEB": debug information in the PDF output
    TicketingVarsConfigC TicketingVarsConfig;       // "-XTF"
    TicketingVarsConfigC SeriesTicketingVarsConfig; // "-CSX"
    StringC FixDebugHRef;                           // "-FDH", used when XTF pages are processed
    StringC StandardProductionType;                 // "-SPT", for the post-processor

    // --- time ---
    // Seconds since 1970 at the start of the run; the elapsed time is measured against it.
    std::int64_t StartTimeReminder = 0;
    // The run's reference time for TransPromo and postage: now, or what "-SSP"/"-SFT" give.
    DateTimeC StartPoint;

    void reset() { *this = RunSettingsC(); }
};

extern RunSettingsC RunSettings;

// The reader of the SAP RDI settings file; the driver gives it the search paths and the "-ADV"
// variables like every control-file reader.
extern LineReaderC RDIIniFile;

// Everything the driver sets back to the state of a fresh program: the registries above and the
// settings of lower folders that the options and control files fill. For tests.
void ResetRunGlobals();

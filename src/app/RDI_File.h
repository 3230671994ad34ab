#pragma once
// The SAP RDI data-stream reader: cuts the stream into documents, one per header record, and turns
// records and the commands written in data values into fields, globals, positions and groups. Lines
// are read through the code page the stream's code-page lines choose; address records that follow
// one another are merged into one address field by the SAP address builder.
#include <deque>
#include <fstream>
#include <memory>

#include "app/STXRDI.h"
#include "core/BytestringC.h"
#include "core/StringC.h"

class Document;

// The reader unit's state that outlives one file: the converter lines are decoded through and the
// last SAP code page a code-page line named.
struct RDIInputC
{
    BytestringC CharConverterIRDI;
    StringC CharConverterIRDILastSAPCodePage;

    void reset() { *this = RDIInputC(); }
};

extern RDIInputC RDIInput;

// A command written in a data value or given by a control line.
struct RDICOMMAND
{
    enum Kind {
        None = 0,
        Field = 1,
        EndField = 2,
        PositionBegin = 3,
        PositionEnd = 4,
        GroupBegin = 5,
        GroupEnd = 6
    };
    int kind = None;
    StringC name;
    StringC elementName;
    StringC newLineFlag;
    StringC window;
    StringC column9Flag;
    StringC kindLabel;
};

struct ElementC
{
    enum TypeE { End = 0, Header = 1, Data = 2, Index = 4, Archive = 5, Command = 6 };
    TypeE type = End;
    std::unique_ptr<STXRDIH> header;
    STXRDID data;
    STXRDII index;
    STXRDIP archive;
    RDICOMMAND command;
    StringC groupName;
    StringC groupStart; // "X" on the first record of a new group entry

    void SetType(TypeE kind);
};

class RDI_File : public std::ifstream
{
  public:
    explicit RDI_File(const StringC& fileName);

    StringC& GetLine();
    bool EoF();
    void InterpretSingleRDILineStatment();
    void SplitDatasFromCommands(std::unique_ptr<ElementC> element);
    ElementC* GetCommandOrFieldOrAddressElement();
    ElementC* GetCommandOrFieldElement();
    ElementC* GetElement();

    // The per-file state the reader and the document building share.
    NameCounters SLN;
    NameCounters SLP;
    bool isCodePageFieldGenerated = false;
    bool isInInclude = false;
    bool isToReduce2SRDI = false;
    bool IsShortRDI = false;

  private:
    bool streamAtEnd();
    void readDataLine(StringC& line);
    void handleControlLine(const StringC& line);
    void queueCodePageField(const StringC& name, const StringC& value);
    void switchCodePage(const StringC& line);
    void applyCommand(const RDICOMMAND& command);
    void emptyState();
    ElementC* mergeAddressRun(ElementC& first);

    StringC fileName_;
    bool linePending_ = false;
    bool freshFront_ = false;
    bool ignoreCodePages_ = false; // a UTF-16 byte-order mark chose the code page of this file
    ElementC end_;
    // The seven state texts.
    StringC pendingPosition_;
    StringC pendingPositionStart_;
    StringC currentElement_;
    StringC currentNewLine_;
    StringC groupName_;
    StringC groupStart_;
    StringC currentWindow_;
    std::deque<std::unique_ptr<ElementC>> queue_;
    StringC line_;
    long long lineCounter_ = 0;
    BytestringC::CodePageType savedCodePage_{};
};

void CorrectRDIConversion(Document& document, RDI_File& file);
// Reads the whole file and processes every document in it.
void ProcessRDIFile(StringC& fileName);

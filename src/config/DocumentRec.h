#pragma once
// The DOCREC objects of the main TCI file: the ordered rules that choose each document's DOCDEF. An
// entry names a DOCDEF, carries a recognition condition and may name a supplementary TCI file that is
// read when the entry first wins.
#include "config/RecognitionC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class DocumentRec
{
  public:
    // Reads the block form of the entry after its opening line, up to and including its closing line.
    void Read(LineReaderC& reader);
    // Reads the one-line form from the words after the entry's name.
    void Read(StringC const& line, LineReaderC& reader);

    StringC name; // upper-cased: the DOCDEF it selects
    RecognitionC recognition;
    StringC tciFileName; // case as written; empty unless given
};

// All entries of every DOCREC object, in file order.
class DocumentRecListType : public ListT<DocumentRec>
{
  public:
    static constexpr int kGrowthStep = 10;
    DocumentRecListType() : ListT<DocumentRec>(kGrowthStep) {}
};

extern DocumentRecListType GlDocumentRecList;

// Reads one DOCREC object after its header line, up to and including its closing line.
void Read_DocRec(LineReaderC& reader);

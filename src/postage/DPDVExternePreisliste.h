#pragma once
// The external price list: a file in Deutsche Post's "Produkte/Preise" format (";"-separated, the
// service id in a header line, then "ID;price" lines with a decimal comma). Only its service id is
// used: it opens the franking DataMatrix content. The prices are kept with it.
#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

struct DPDVExternerPreis
{
    int ProduktID = 0;
    DecimalFloat Preis;

    DPDVExternerPreis() = default;
    DPDVExternerPreis(int produktID, const DecimalFloat& preis) : ProduktID(produktID), Preis(preis) {}
    void flush() { *this = DPDVExternerPreis(); }
};

class DPDVExternePreisliste
{
  public:
    int ServiceID = 0;
    StringC FileName;
    ListT<DPDVExternerPreis> Preise;

    // Loads the file FileName names (a bare name in the ini path); true when it held a price. A file
    // that does not exist or cannot be opened ends the run.
    bool ReadFile();
    // The full name of the file: a name with a directory as it is, a bare name in the ini path.
    StringC locatedFileName() const;

  private:
    void readLine(const StringC& line, int& fileServiceID);
};

// Reads the EXTERNEPREISLISTE object into the program-wide list and loads its file.
void Read_ExternePreisliste(LineReaderC& reader);

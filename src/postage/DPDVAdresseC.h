#pragma once
// A postal address of the postage configuration: of a mandant's sender, optimiser and payer, of an
// inducer and its place of induction, of a consolidator. Statements, order XML and reports print its
// one-line form.
#include "core/StringC.h"

class LineReaderC;

class DPDVAdresseC
{
  public:
    StringC Firma;
    StringC Strasse;
    StringC Nummer;
    StringC Ortsteil;
    StringC Ort;
    StringC PLZ;
    StringC ISOLand{u"DE"};
    StringC Telefon;

    // Reads the body of an address object up to its closing line; the result of isOK().
    bool read(LineReaderC& reader);
    // True when company, country, postcode, city and street or house number are set; otherwise
    // every gap is logged as an error and the result is false.
    bool isOK() const;
    // The address on one line, with the company in front when asked.
    StringC asString(bool withCompany) const;
};

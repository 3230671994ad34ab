/*
 * Reads an address object line by line through a table that ties each keyword to a field, then
 * checks the result for completeness. Printing works on the same fields and leaves out the empty
 * ones together with their separators. An unknown keyword ends the run, whereas an incomplete
 * address is only logged and reported as false, so the caller decides what follows.
 */
#include "postage/DPDVAdresseC.h"

#include <string_view>

#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"

namespace {

using namespace postage;

struct AddressKeyword
{
    std::u16string_view keyword;
    StringC DPDVAdresseC::*field;
};

// A new field of the address object needs only a row here. The keywords have to differ, because
// read would take the last matching row.
constexpr AddressKeyword kAddressKeywords[] = {
    {u"FIRMA", &DPDVAdresseC::Firma},     {u"STRASSE", &DPDVAdresseC::Strasse},
    {u"NUMMER", &DPDVAdresseC::Nummer},   {u"ORTSTEIL", &DPDVAdresseC::Ortsteil},
    {u"ORT", &DPDVAdresseC::Ort},         {u"PLZ", &DPDVAdresseC::PLZ},
    {u"ISOLAND", &DPDVAdresseC::ISOLand}, {u"TELEFON", &DPDVAdresseC::Telefon},
};

void logGap(const char16_t* text)
{
    SysLog.Error(StringC(text), StringC(), StringC(), StringC(), StringC());
}

} // namespace

bool DPDVAdresseC::read(LineReaderC& reader)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        const KeywordAndRest words = keywordAndRest(line);
        const AddressKeyword* match = nullptr;
        for (const AddressKeyword& row : kAddressKeywords)
            if (words.keyword.view() == row.keyword)
                match = &row;
        // The run must end here, since the assignment below uses match without another test.
        if (match == nullptr)
            endRunUnknownKeyword(kUnexpectedKeywordExitCode,
                                 u"Unerwartetes Schluesselwort '%1%' im Address-Objekt auf Zeile %2%",
                                 words.keyword, reader);
        // A keyword that occurs twice overwrites the earlier value.
        this->*(match->field) = withoutControlCharacters(words.rest);
    }
    return isOK();
}

bool DPDVAdresseC::isOK() const
{
    // A street or a house number alone is enough. ISOLand starts as "DE", so an address without an
    // ISOLAND line still has its country.
    const bool complete = (Strasse.is_used() || Nummer.is_used()) && ISOLand.is_used() && PLZ.is_used() &&
                          Ort.is_used() && Firma.is_used();
    if (complete)
        return true;
    if (ISOLand.is_null())
        logGap(u"ISOLand ist nicht gesetzt");
    if (PLZ.is_null())
        logGap(u"PLZ ist nicht gesetzt");
    if (Ort.is_null())
        logGap(u"Ort ist nicht gesetzt");
    if (Strasse.is_null())
        logGap(u"Strasse ist nicht gesetzt");
    if (Nummer.is_null())
        logGap(u"Nummer ist nicht gesetzt");
    if (Firma.is_null())
        logGap(u"Firma ist nicht gesetzt");
    return false;
}

// With all fields set, the line reads "Firma, Weg 5, 12345 Ort/Teil, AT". The country is left out
// when it is "DE".
StringC DPDVAdresseC::asString(bool withCompany) const
{
    StringC text;
    if (withCompany && Firma.is_used())
        text.append(Firma).append(u", ");
    if (Strasse.is_used()) {
        text.append(Strasse);
        if (Nummer.is_used())
            text.append(u' ').append(Nummer);
        text.append(u", ");
    } else if (Nummer.is_used()) {
        text.append(Nummer).append(u", ");
    }
    if (PLZ.is_used()) {
        text.append(PLZ);
        if (Ort.is_used())
            text.append(u' ').append(Ort);
    } else {
        text.append(Ort);
    }
    // The district is tied to the city: without an Ort it is not printed.
    if (Ort.is_used() && Ortsteil.is_used())
        text.append(u'/').append(Ortsteil);
    if (ISOLand.is_used() && ISOLand != u"DE")
        text.append(u", ").append(ISOLand);
    return text;
}

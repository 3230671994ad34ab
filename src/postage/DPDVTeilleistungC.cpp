/*
 * Reads nested blocks from one shared reader: the outer object picks the contract by BZE or BZA, a
 * contract block holds PRODUKT blocks, and each of those describes one product. Every level loops
 * until nextObjectLine reports the end of its own block, and control then returns to the level
 * above. Valid products land in PostageState.GlTeilleistung, where getMindestmenge looks them up
 * by code.
 */
#include "postage/DPDVTeilleistungC.h"

#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"

namespace {

using namespace postage;

constexpr const char16_t* kUnknownContractLine =
    u"Unerwartetes Schluesselwort '%1%' im TeilleistungsVertrag-Objekt auf Zeile %2%";

// The brace must be the whole rest of the line: a bare PRODUKT, or one with more text behind the
// brace, is handled like an unknown keyword.
bool opensBlock(const KeywordAndRest& line, const char16_t* name)
{
    return line.keyword == name && line.rest == u"{";
}

} // namespace

int DPDVTeillesitungsVertragC::getMindestmenge(int code) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].Code == code)
            return (*this)[i].Mindestmenge;
    return kNoMinimum;
}

bool Read_TeilleistungsProdukt(LineReaderC& reader, DPDVTeillesitungsProduktC& product)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        const KeywordAndRest words = keywordAndRest(line);
        if (words.keyword == u"CODE")
            product.Code = words.rest.to_int();
        else if (words.keyword == u"MINDESTANZAHL")
            product.Mindestmenge = words.rest.to_int();
        else if (words.keyword == u"NAME")
            product.Name = words.rest;
        else
            endRunUnknownKeyword(kUnexpectedKeywordExitCode, kUnknownContractLine, words.keyword, reader);
    }
    // Without MINDESTANZAHL the default of 1 stands and the product can pass; without CODE the 0
    // stands and it fails, as it does without a name.
    return product.isValid();
}

void Read_TeilleistungsVertragC(LineReaderC& reader, DPDVTeillesitungsVertragC& contract)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        const KeywordAndRest words = keywordAndRest(line);
        if (!opensBlock(words, u"PRODUKT"))
            endRunUnknownKeyword(kUnexpectedKeywordExitCode, kUnknownContractLine, words.keyword, reader);
        DPDVTeillesitungsProduktC product;
        if (Read_TeilleistungsProdukt(reader, product)) {
            contract.Add(product);
            continue;
        }
        // A faulty product is left out; the contract's other products still count.
        SysLog.Error(
            StringC(u"Es wird ein ungueltiges TeillesitungsProdukt ignoriert: Code='%1%' Mindestanzahl='%2%' "
                    u"Name='%3%'"),
            StringC(product.Code, 10), StringC(product.Mindestmenge, 10), product.Name, StringC());
    }
}

void Read_Teilleistung(LineReaderC& reader)
{
    DPDVTeilleistungC& services = PostageState.GlTeilleistung;
    StringC line;
    while (nextObjectLine(reader, line)) {
        const KeywordAndRest words = keywordAndRest(line);
        // A second BZE or BZA block adds to the same contract; for a code that occurs twice
        // getMindestmenge still takes the earlier product.
        if (opensBlock(words, u"BZE"))
            Read_TeilleistungsVertragC(reader, services.BZE);
        else if (opensBlock(words, u"BZA"))
            Read_TeilleistungsVertragC(reader, services.BZA);
        else
            endRunUnknownKeyword(kUnexpectedKeywordExitCode,
                                 u"Unerwartetes Schluesselwort '%1%' im Teilleistung-Objekt auf Zeile %2%",
                                 words.keyword, reader);
    }
}

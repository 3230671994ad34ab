/*
 * Reads the ExternePreisliste object of the configuration and then the semicolon-separated price
 * file it names. Prices and service id go into the one list in PostageState. The object is read to
 * its end before the file is opened, so a SERVICEID line wins over the file's header wherever it
 * stands. A missing or unreadable file, a file without prices and a missing service id each end
 * the run.
 */
#include "postage/DPDVExternePreisliste.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"

namespace {

using namespace postage;

// Prices below a cent are no prices: such a line is skipped.
const DecimalFloat& smallestPrice()
{
    // Built once, at the first call, and shared by all later ones.
    static const DecimalFloat cent(StringC(u"0.01"));
    return cent;
}

// Works on a copy because trim changes the string it is called on.
StringC trimmed(const StringC& text)
{
    StringC copy = text;
    return copy.trim();
}

// Looks for the two parts separately, so "ServiceID", "Service-ID" and "ID des Service" are all
// recognised.
bool namesServiceId(const StringC& field)
{
    StringC upper = field;
    upper.to_upper();
    return upper.contains(u"SERVICE") && upper.contains(u"ID");
}

// The service id a header line names: the first non-zero number after a field that names it.
int serviceIdOfHeader(const std::vector<StringC>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!namesServiceId(fields[i]))
            continue;
        // Searches all fields to the right, so the number need not stand directly behind its
        // label: "ServiceID;0;42" gives 42.
        for (std::size_t j = i + 1; j < fields.size(); ++j)
            if (const int id = trimmed(fields[j]).to_int(); id != 0)
                return id;
    }
    return 0;
}

} // namespace

// The file name is combined with the ini path, not with the directory the program was started in.
StringC DPDVExternePreisliste::locatedFileName() const
{
    return GetFullFileName(CombinePathAndFileName(GlOutputInterface.iniPath, FileName));
}

// Sorts a line by its first field: a positive number makes it a price line, anything else a
// possible header. Lines with fewer than two fields are skipped.
void DPDVExternePreisliste::readLine(const StringC& line, int& fileServiceID)
{
    const std::vector<StringC> fields = line.split(StringC(u";"));
    if (fields.size() < 2)
        return;
    const int productId = trimmed(fields[0]).to_int();
    if (productId > 0) {
        const DecimalFloat price = readDecimal(trimmed(fields[1]));
        if (price >= smallestPrice())
            Preise.Add(DPDVExternerPreis(productId, price));
        // Leaves even when the price was too small, so that a product line is never searched for a
        // service id.
        return;
    }
    // The first header that yields an id counts; later ones are not looked at.
    if (fileServiceID == 0)
        fileServiceID = serviceIdOfHeader(fields);
}

bool DPDVExternePreisliste::ReadFile()
{
    const StringC fullName = locatedFileName();
    // A name the file system cannot be given names no file.
    const std::string path = LocalFileName(fullName);
    // With an error code the file system calls return false instead of throwing, so a failed query
    // ends in the messages below.
    std::error_code ignored;
    if (path.empty() || !std::filesystem::exists(path, ignored))
        endRun(kExternalFileMissingExitCode,
               StringC(u"Der File fuer die externe Preisliste '%1%' konnte nicht gefunden werden"), fullName);
    std::ifstream in;
    // Only a regular file is a price list: a directory holds no lines, and a device or a pipe could
    // deliver lines without end.
    if (std::filesystem::is_regular_file(path, ignored))
        in.open(path, std::ios::binary);
    if (!in.is_open())
        endRun(kExternalFileUnreadableExitCode,
               StringC(u"Der File fuer die externe Preisliste '%1%' liess sich nicht oeffnen"), fullName);
    // The list may already hold prices, so success is measured by what this file adds.
    const int pricesBefore = Preise.count();
    int fileServiceID = 0;
    BytestringC bytes;
    StringC line;
    while (bytes.read_line(in)) {
        line.from_local(bytes);
        readLine(line, fileServiceID);
    }
    // The header's id only fills a gap; one set by the configuration stays.
    if (ServiceID == 0 && fileServiceID != 0)
        ServiceID = fileServiceID;
    return Preise.count() > pricesBefore;
}

void Read_ExternePreisliste(LineReaderC& reader)
{
    DPDVExternePreisliste& list = PostageState.GlExternePreisliste;
    StringC line;
    while (nextObjectLine(reader, line)) {
        const KeywordAndRest words = keywordAndRest(line);
        if (words.keyword == u"SERVICEID") {
            list.ServiceID = words.rest.to_int();
        } else if (words.keyword == u"FILENAME") {
            StringC name = words.rest;
            // Strips one pair of enclosing quotes: a quoted name of 7 characters yields the 5 from
            // index 1. The length test keeps a lone quote from counting as both ends.
            if (name.length() >= 2 && name[0] == u'"' && name[name.length() - 1] == u'"')
                name.substring(words.rest, 1, name.length() - 2);
            list.FileName = name;
        } else {
            endRunUnknownKeyword(
                kUnexpectedKeywordExitCode,
                u"Unerwartetes Schluesselwort '%1%' im ExternePreisliste-Objekt auf Zeile %2%", words.keyword,
                reader);
        }
    }
    if (list.FileName.is_used() && !list.ReadFile())
        endRun(kExternalPricesExitCode, StringC(u"Fehler beim Lesen der externen Preisliste"));
    // Has to follow ReadFile, which may supply the id from the file. Without a FILENAME no file is
    // read, but the id is still required.
    if (list.ServiceID <= 0)
        endRun(kServiceIdExitCode, StringC(u"Die ServiceID der externen Preisliste ist nicht definiert."));
}

#include "app/CalcAddressFunction.h"

#include "app/RDI_InterfaceC.h"
#include "app/STXADDR.h"
#include "document/RunGlobals.h"
#include "statements/CalcCall.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcLookupFunctions.h"

namespace {

// The builder's parameters in the order of the function's arguments.
constexpr STXADDR::Parameter kArgumentParameters[] = {
    STXADDR::TITLE_TEXT, STXADDR::NAME1,      STXADDR::NAME2,      STXADDR::NAME3,      STXADDR::NAME4,
    STXADDR::NAME_CO,    STXADDR::STREET,     STXADDR::HOUSE_NUM1, STXADDR::CITY1,      STXADDR::CITY2,
    STXADDR::POST_CODE1, STXADDR::POST_CODE2, STXADDR::PO_BOX,     STXADDR::PO_BOX_LOC, STXADDR::LOCATION,
    STXADDR::REGION,     STXADDR::COUNTRY};
constexpr int kArguments = static_cast<int>(std::size(kArgumentParameters));

void evalAddress(CalcCall& call)
{
    STXADDR address;
    address[STXADDR::TYPE] = u"1";
    address[STXADDR::FROM_COUNT] = u"DE";
    address[STXADDR::ANZZL] = u"10";
    for (int i = 0; i < call.count() && i < kArguments; ++i)
        address[kArgumentParameters[i]] = calc_lookup::stripBlanks(call.arg(i));
    if (!GlRDI.loaded) {
        StringC fileName(RunSettings.RDIINIs);
        Read_RDI_INI(fileName);
    }
    // Every call floats the city line, the first one as well, and the settings the RDI input
    // reads stay as the file gave them.
    address.setAlwaysFloatingCityLine(true);
    StringC countryKey, postCode;
    call.result() = address.BuildAddress(countryKey, postCode);
}

} // namespace

void registerCalcAddressFunction()
{
    CalcFunctionTable::Register({PN_ADDRESS, 0, kArguments, u"", &evalAddress});
}

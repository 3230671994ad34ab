// The function-table rows of the number, logic, comparison, date, picture and check-digit functions
// of the Calc language, and the bridge from a running call to the arguments those functions read.
//
// The functions count their own arguments (several give a result of their own for short calls), so
// every row admits from 0 arguments and caps at the most the function reads; arguments beyond the
// cap are never evaluated.
#include "statements/CalcArguments.h"
#include "statements/CalcCall.h"
#include "statements/CalcCheckDigitFunctions.h"
#include "statements/CalcDateFunctions.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcNumberFunctions.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

namespace {

class CallArguments final : public CalcArguments
{
  public:
    explicit CallArguments(CalcCall& call) : call_(call) {}

    int count() const override { return call_.count(); }
    StringC& arg(int i) override { return call_.arg(i); }
    StringC targetName(int i) override
    {
        if (i < call_.count() && call_.argNode(i).kind == PN_FIELD)
            return call_.argNode(i).text;
        StringC name = call_.arg(i);
        name.trim();
        return name;
    }
    void setField(const StringC& name, const StringC& value) override
    {
        call_.scopes().SetField(name, value, /*atFront=*/false);
    }

  private:
    CalcCall& call_;
};

template <StringC (*Function)(CalcArguments&)>
void eval(CalcCall& call)
{
    CallArguments args(call);
    call.result() = Function(args);
}

constexpr int kAny = CalcFunctionRow::kAnyNumber;

// Rows of functions that read at most `most` arguments.
template <StringC (*Function)(CalcArguments&)>
constexpr CalcFunctionRow row(PNTypeE code, int most)
{
    return {.code = code, .min_args = 0, .max_args = most, .eval = &eval<Function>};
}

constexpr CalcFunctionRow kNumberRows[] = {
    // whole numbers
    row<calcfn::addI>(PN_ADDI, kAny),
    row<calcfn::subtracI>(PN_SUBTRACI, kAny),
    row<calcfn::multiplyI>(PN_MULTIPLYI, kAny),
    row<calcfn::divideI>(PN_DIVIDEI, kAny),
    row<calcfn::moduloI>(PN_MODULOI, 2),
    row<calcfn::randomI>(PN_RANDOMI, 2),
    // amounts
    row<calcfn::addR>(PN_ADDR, 4),
    row<calcfn::subtracR>(PN_SUBTRACR, 4),
    row<calcfn::multiplyR>(PN_MULTIPLYR, 4),
    row<calcfn::divideR>(PN_DIVIDER, 4),
    row<calcfn::roundR>(PN_ROUNDR, 4),
    // numbers through a locale's pictures
    row<calcfn::addF>(PN_ADDF, 6),
    row<calcfn::subtracF>(PN_SUBTRACF, 6),
    row<calcfn::multiplyF>(PN_MULTIPLYF, 6),
    row<calcfn::divideF>(PN_DIVIDEF, 6),
    row<calcfn::roundF>(PN_ROUNDF, 6),
    row<calcfn::formatF>(PN_FORMATF, 4),
    row<calcfn::numFmt>(PN_NUMFMT, 4),
    row<calcfn::normalizeF>(PN_NORMALIZEF, 4),
    row<calcfn::numNlz>(PN_NUMNLZ, 4),
    // logic and choice
    row<calcfn::andL>(PN_AND, kAny),
    row<calcfn::orL>(PN_OR, kAny),
    row<calcfn::nandL>(PN_NAND, kAny),
    row<calcfn::norL>(PN_NOR, kAny),
    row<calcfn::notL>(PN_NOT, 1),
    row<calcfn::ifL>(PN_IF, 3),
    // bits
    row<calcfn::getBitI>(PN_GETBITI, 2),
    row<calcfn::setBitI>(PN_SETBITI, 2),
    row<calcfn::clearBitI>(PN_CLEARBITI, 2),
    // comparisons
    row<calcfn::isEqualF>(PN_ISEQUALF, 4),
    row<calcfn::isGreaterF>(PN_ISGREATERF, 4),
    row<calcfn::isLessF>(PN_ISLESSF, 4),
    row<calcfn::isNullF>(PN_ISNULLF, 3),
    row<calcfn::isEqualI>(PN_ISEQUALI, 2),
    row<calcfn::isGreaterI>(PN_ISGREATERI, 2),
    row<calcfn::isLessI>(PN_ISLESSI, 2),
    row<calcfn::isNullI>(PN_ISNULLI, 1),
    row<calcfn::isEqualR>(PN_ISEQUALR, 2),
    row<calcfn::isGreaterR>(PN_ISGREATERR, 2),
    row<calcfn::isLessR>(PN_ISLESSR, 2),
    row<calcfn::isNullR>(PN_ISNULLR, 1),
    row<calcfn::isEqualS>(PN_ISEQUALS, 2),
    row<calcfn::isUnequalS>(PN_ISUNEQUALS, 2),
    row<calcfn::isGreaterS>(PN_ISGREATERS, 2),
    row<calcfn::isLessS>(PN_ISLESSS, 2),
    row<calcfn::isNullS>(PN_ISNULLS, 1),
    row<calcfn::isNotNullS>(PN_ISNOTNULLS, 1),
    // dates and times (DATENLZ and TIMENLZ are rows of the evaluator itself)
    row<calcfn::addDate>(PN_ADDDATE, 3),
    row<calcfn::subtDate>(PN_SUBTDATE, 3),
    row<calcfn::diffDaysDate>(PN_DIFFDAYSDATE, 2),
    row<calcfn::getWeekday>(PN_GETWEEKDAY, 2),
    row<calcfn::dateFmt>(PN_DATEFMT, 3),
    row<calcfn::dateTimeFmt>(PN_DATETIMEFMT, 3),
    row<calcfn::timeFmt>(PN_TIMEFMT, 3),
    row<calcfn::noNormalize>(PN_DATETIMENLZ, 0),
    // check digits
    row<calcfn::modulo10R>(PN_MODULO10R, 1),
    row<calcfn::orvantPruefziffer>(PN_ORVANTPRUEFZIFFER, 1),
    row<calcfn::orvantBeterag>(PN_ORVANTBETERAG, 1),
};

} // namespace

std::span<CalcFunctionRow const> calcNumberFunctionRows()
{
    return kNumberRows;
}

/*
 * Describes two accounts and two banks as row tables, from which the inherited aggregate code
 * routes values, writes elements and decides whether an object is in use. The payee and payer
 * variants look alike but differ in their members, slots and written subset, so a table must not
 * be copied from one side to the other.
 */
#include "einvoice/header/ZUGFeRD_FinancialAccountTypes.h"

#include <array>

// --- the payee's account ------------------------------------------------------------------------------

ZUGFeRD_CreditorFinancialAccountTypeC::ZUGFeRD_CreditorFinancialAccountTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), ibanId(document), accountName(document), proprietaryId(document)
{
}

// The number of rows is part of the return type, so adding one means changing it here, in the
// table below and in the header declaration.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_CreditorFinancialAccountTypeC>, 3>&
ZUGFeRD_CreditorFinancialAccountTypeC::rows()
{
    using A = ZUGFeRD_CreditorFinancialAccountTypeC;
    // All three rows are written, and none is mandatory, so an account with just a name is in use
    // and is written without an IBAN element.
    static constexpr std::array<ZUGFeRD_RouteRow<A>, 3> kRows = {
        ZUGFeRD_Route<A, &A::ibanId>(u"IBANID", u"", u"IBANID", 0, false),
        ZUGFeRD_Route<A, &A::accountName>(u"ACCOUNTNAME", u"", u"AccountName", 1, false),
        ZUGFeRD_Route<A, &A::proprietaryId>(u"PROPRIETARYID", u"", u"ProprietaryID", 2, false),
    };
    return kRows;
}

// --- the payer's account: no account name, only the IBAN written ---------------------------------------

ZUGFeRD_DebtorFinancialAccountTypeC::ZUGFeRD_DebtorFinancialAccountTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), ibanId(document), proprietaryId(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_DebtorFinancialAccountTypeC>, 2>&
ZUGFeRD_DebtorFinancialAccountTypeC::rows()
{
    using A = ZUGFeRD_DebtorFinancialAccountTypeC;
    // With no account name in between, the proprietary identifier has slot 1 here but slot 2 in
    // the payee's account. Given the payee's value list "IBAN", "name", "id", this table would
    // store "name" as the proprietary identifier and have no slot for "id".
    static constexpr std::array<ZUGFeRD_RouteRow<A>, 2> kRows = {
        ZUGFeRD_Route<A, &A::ibanId>(u"IBANID", u"", u"IBANID", 0, false),
        ZUGFeRD_Route<A, &A::proprietaryId>(u"PROPRIETARYID", u"", u"ProprietaryID", 1, false).neverWritten(),
    };
    return kRows;
}

// --- the payee's bank: only the BIC written -------------------------------------------------------------

ZUGFeRD_CreditorFinancialInstitutionTypeC::ZUGFeRD_CreditorFinancialInstitutionTypeC(
    IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), bicId(document), germanBankleitzahlId(document), name(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_CreditorFinancialInstitutionTypeC>, 3>&
ZUGFeRD_CreditorFinancialInstitutionTypeC::rows()
{
    using B = ZUGFeRD_CreditorFinancialInstitutionTypeC;
    // Bank code and name keep slots 1 and 2 although they are stored without being written, so
    // scripts may pass all three values. As unwritten members do not count as use, a payee's bank
    // holding just a name is treated as unused.
    static constexpr std::array<ZUGFeRD_RouteRow<B>, 3> kRows = {
        ZUGFeRD_Route<B, &B::bicId>(u"BICID", u"", u"BICID", 0, false),
        ZUGFeRD_Route<B, &B::germanBankleitzahlId>(u"GERMANBANKLEITZAHLID", u"", u"GermanBankleitzahlID", 1,
                                                   false)
            .neverWritten(),
        ZUGFeRD_Route<B, &B::name>(u"NAME", u"", u"Name", 2, false).neverWritten(),
    };
    return kRows;
}

// --- the payer's bank: all three written ----------------------------------------------------------------

ZUGFeRD_DebtorFinancialInstitutionTypeC::ZUGFeRD_DebtorFinancialInstitutionTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), bicId(document), germanBankleitzahlId(document), name(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_DebtorFinancialInstitutionTypeC>, 3>&
ZUGFeRD_DebtorFinancialInstitutionTypeC::rows()
{
    using B = ZUGFeRD_DebtorFinancialInstitutionTypeC;
    // Takes the same names and slots as the payee's bank but leaves out neverWritten, so here a
    // bank code or a name alone makes the bank used and appears in the output.
    static constexpr std::array<ZUGFeRD_RouteRow<B>, 3> kRows = {
        ZUGFeRD_Route<B, &B::bicId>(u"BICID", u"", u"BICID", 0, false),
        ZUGFeRD_Route<B, &B::germanBankleitzahlId>(u"GERMANBANKLEITZAHLID", u"", u"GermanBankleitzahlID", 1,
                                                   false),
        ZUGFeRD_Route<B, &B::name>(u"NAME", u"", u"Name", 2, false),
    };
    return kRows;
}

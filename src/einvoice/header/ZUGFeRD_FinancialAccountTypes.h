#pragma once
// The bank details of a payment means: the payee's and the payer's account and the payee's and the
// payer's bank. Every member of each can be set, but each writes (and counts as used by) only its
// own subset: the payer's account only its IBAN, the payee's bank only its BIC. Nothing is
// validated.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

class ZUGFeRD_CreditorFinancialAccountTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_CreditorFinancialAccountTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"CreditorFinancialAccountType";
    explicit ZUGFeRD_CreditorFinancialAccountTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_CreditorFinancialAccountTypeC>, 3>& rows();

    ZUGFeRD_IDTypeC ibanId;
    ZUGFeRD_TextTypeC accountName;
    ZUGFeRD_IDTypeC proprietaryId;
};

class ZUGFeRD_DebtorFinancialAccountTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_DebtorFinancialAccountTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"DebtorFinancialAccountType";
    explicit ZUGFeRD_DebtorFinancialAccountTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_DebtorFinancialAccountTypeC>, 2>& rows();

    ZUGFeRD_IDTypeC ibanId;
    ZUGFeRD_IDTypeC proprietaryId; // never written
};

class ZUGFeRD_CreditorFinancialInstitutionTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_CreditorFinancialInstitutionTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"CreditorFinancialInstitutionType";
    explicit ZUGFeRD_CreditorFinancialInstitutionTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_CreditorFinancialInstitutionTypeC>, 3>& rows();

    ZUGFeRD_IDTypeC bicId;
    ZUGFeRD_IDTypeC germanBankleitzahlId; // never written
    ZUGFeRD_TextTypeC name;               // never written
};

class ZUGFeRD_DebtorFinancialInstitutionTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_DebtorFinancialInstitutionTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"DebtorFinancialInstitutionType";
    explicit ZUGFeRD_DebtorFinancialInstitutionTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_DebtorFinancialInstitutionTypeC>, 3>& rows();

    ZUGFeRD_IDTypeC bicId;
    ZUGFeRD_IDTypeC germanBankleitzahlId;
    ZUGFeRD_TextTypeC name;
};

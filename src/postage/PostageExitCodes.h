#pragma once
// The exit codes with which a faulty postage configuration file ends the run. The job systems that
// start the program tell the failures apart by these numbers, so they never change.
namespace postage {

// The file cannot be opened.
inline constexpr int kConfigurationFileExitCode = -4;
// An unexpected object or keyword, a missing mandant or price list, a duplicate id.
inline constexpr int kConfigurationSyntaxExitCode = -380;
// A setting that makes the order files or the consolidation impossible.
inline constexpr int kConfigurationConflictExitCode = -381;
// An unknown keyword inside a product, price-list, window or discount block.
inline constexpr int kUnexpectedKeywordExitCode = -382;
// A product without a usable weight or price.
inline constexpr int kProductValuesExitCode = -383;
// A product with a base weight but no factor, or the other way round.
inline constexpr int kBaseWeightFactorExitCode = -384;
// A consolidator's bank account number that is not two digits.
inline constexpr int kBankAccountExitCode = -384;
// A customer number that cannot be part of a file name.
inline constexpr int kCustomerNumberExitCode = -384;
// The external price list names no service id.
inline constexpr int kServiceIdExitCode = -385;
// The external price list holds no price.
inline constexpr int kExternalPricesExitCode = -386;
// The external price-list file does not exist.
inline constexpr int kExternalFileMissingExitCode = -387;
// The external price-list file cannot be opened.
inline constexpr int kExternalFileUnreadableExitCode = -388;
// An address of a mandant, inducer or consolidator that is not complete.
inline constexpr int kAddressExitCode = -389;
// An inducer that is not complete.
inline constexpr int kInducerExitCode = -390;
// A procedure number that is not two digits.
inline constexpr int kProcedureNumberExitCode = -391;
// A mandant keyword of earlier versions.
inline constexpr int kObsoleteMandantKeywordExitCode = -392;
// A procedure number given to two inducers of one list.
inline constexpr int kDuplicateProcedureNumberExitCode = -392;
// An invalid premium-address block, or a keyword of earlier versions in an inducer reference.
inline constexpr int kPremiumAddressExitCode = -393;
// A VAT or infrastructure discount rate outside 0 to 1.
inline constexpr int kRateExitCode = -394;
// A keyword that earlier versions of the file knew and this one refuses.
inline constexpr int kObsoleteKeywordExitCode = -395;

// The exit codes of franking: a shipment type, product or price that the price lists lack, and a
// consolidator that a mandant names but the configuration does not define.
inline constexpr int kPriceExitCode = -8007;
// A mandant without the procedure number of the inducer that hands in its shipments.
inline constexpr int kProcedureMissingExitCode = -8009;
// A mandant with infrastructure discount but no configured rate.
inline constexpr int kInfrastructureRateExitCode = -8019;
// Postcodes of different length in one shipment plan.
inline constexpr int kPostcodeFormatExitCode = -8003;
inline constexpr int kConsolidatorMissingExitCode = -8012;
inline constexpr int kInducerMissingExitCode = -8013;
inline constexpr int kContractCodeExitCode = -8015;
// A shipment the simulation cannot price, when the reporting settings end the run on it: it fails
// its validation, names an unknown mandant, is domestic without postcode, or fits no product.
inline constexpr int kShipmentInvalidExitCode = -8064;
inline constexpr int kShipmentMandantExitCode = -8063;
inline constexpr int kShipmentPostcodeExitCode = -8062;
inline constexpr int kShipmentUnpricedExitCode = -8061;
// The product assignment of a shipment left an error text.
inline constexpr int kShipmentProductErrorExitCode = -8060;
// A software-consolidator file id that the reference counter handed out as -1.
inline constexpr int kSoftwareFileIdExitCode = -8017;

} // namespace postage

#pragma once
// The postal service providers other than the franking service, as the provider configuration file
// (psp.ini) describes them: each provider with its products (a letter class, a weight limit, the
// largest envelope format, optional ZIP-code and country limits and a postage) and the provider to
// try next, plus the two reporting switches of the product search.
//
// The file is read on first demand: while the provider list is empty, every letter calculation
// reads it again. Nothing writes it; every syntax error ends the run.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;
class MaterialTypsC;

// One product of a provider. Keywords, names and values are upper-cased when read.
class PSP_ProductC
{
  public:
    // National products first; then by class; then the smaller weight limit first. The product
    // search tries the products of a provider in this order.
    bool operator<(PSP_ProductC const& other) const;

    StringC Name;
    StringC Class;
    float WeightLimit = 0; // grams; 0 takes any weight
    bool National = true;
    ListT<StringC> AllowedZipCodes; // prefixes
    ListT<StringC> AllowedCountrys; // whole codes
    bool DoSortZipCodes = true;
    StringC Postage;     // a decimal amount with a point, kept as written
    StringC PaperFormat; // the largest envelope format; defaulted by weight when the block ends
};

// The products of one provider, kept in the order above.
class PSP_ProductsC : public ListT<PSP_ProductC>
{
  public:
    // The first product, in list order, of the letter's class whose limits the letter keeps with
    // one of the candidate envelopes: the letter's own envelope, then those named in `envelopes`
    // ("DINLANGPLUS" and "C4" are appended when it is empty). On success `materials` becomes the
    // letter folded into the chosen envelope, `weight` its total weight and `remainingWeight` the
    // product's limit minus it; returns the product's index, or -1.
    int findProduct(StringC const& shipmentClass, StringC const& zipCode, StringC const& countryCode,
                    MaterialTypsC& materials, ListT<StringC>& envelopes, float& weight,
                    float& remainingWeight, StringC const& providerName);
};

class PSP_PostalServiceProviderC
{
  public:
    StringC const& GetHashName() const { return Name; }

    StringC Name;
    PSP_ProductsC Products;
    StringC AlternativePSP; // empty: none; "DPAG": the franking service
};

// The providers by upper-cased name; owns them. An empty list means the file has not been read (or
// named no provider).
class PSP_PostalServiceProvidersC : public HashListT<StringC, PSP_PostalServiceProviderC>
{
  public:
    PSP_PostalServiceProvidersC() : HashListT(kInitialCapacity, kGrowthStep) {}

    // Back to the empty list of program start. For tests.
    void reset();

  private:
    // A job names a handful of providers.
    static constexpr int kInitialCapacity = 20;
    static constexpr int kGrowthStep = 20;
};

class PSP_ReportingC
{
  public:
    // Reads the body of a REPORTING object; each reading sets both switches.
    void read(LineReaderC& reader);
    // Back to the defaults. For tests.
    void reset() { *this = PSP_ReportingC(); }

    bool CancelOnError = true;       // a letter without provider or product ends the run
    bool TraceProductSearch = false; // the product search logs every step
};

extern PSP_PostalServiceProvidersC GlPostalServiceProviders;
extern PSP_ReportingC GlPSPReporting;
// The line reader of the file; the driver gives it the search paths and the "-ADV" variables like
// every control-file reader.
extern LineReaderC PostalServiceIniFile;

// Whether the run's debug option is set, which switches the trace of the product search on. The
// option belongs to the driver, which installs its source at start-up; without one it is off.
using PSPDebugSwitchSource = bool (*)();
// Installs the source; null goes back to "off". Returns the one it replaces.
PSPDebugSwitchSource setPSPDebugSwitch(PSPDebugSwitchSource source);

// Document data (ZIP code, country code, mandant, names) as the trace and error lines write them:
// control characters become blanks, so that data cannot forge log lines of their own.
StringC PSP_LogValue(StringC const& text);

// Reads the whole file; `fileName` becomes its full name.
void Read_PostalService_ini(StringC& fileName);
// The bodies of a POSTALSERVICEPROVIDER object, a PRODUCTS block and one product, each up to its
// closing line or the end of the file.
void Read_PostalServiceProvider(LineReaderC& reader, StringC const& name);
void Read_Products(LineReaderC& reader, PSP_ProductsC& products);
void Read_Product(LineReaderC& reader, PSP_ProductsC& products, StringC const& name);

#pragma once
// What the post-processing asks of the postal service providers other than the franking service: a
// letter's product, envelope, weight and shipping id, first while documents are collected
// (preCalculateLetter, where a failure may name the provider to try next) and again when the letter
// is written (calculateLetter, which numbers it within its shipping id).
//
// The post-processing reaches the providers through `GlPostalServiceManager`, installed at start-up
// (and by tests); PSP_ProviderManagerC is the program's implementation over psp.ini.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class MaterialTypsC;

class PSP_LetterInfoC
{
  public:
    StringC Mandant;
    StringC ProviderName;     // compared exactly with the upper-case provider names
    StringC Qualifier;        // the document's join key
    StringC ProcessQualifier; // the unique process name of the letter's group; empty before it has one
    StringC Sendungsart;      // the letter class
    StringC PLZ;
    StringC LKZ;
    bool IsExtraSimplex = false;
    int MaterialSetIndex = -1;
    // The envelopes the letter may go into; the search appends "DINLANGPLUS" and "C4" when empty.
    ListT<StringC> PossibleEnvelope;
    // The document's name, for the messages about the letter.
    StringC DocumentName;
};

class PSP_LetterPaymentInfoC
{
  public:
    StringC ErrorText;
    StringC AcceptingProvider; // non-empty when a provider took the letter
    int ProviderIndex = -1;
    int ProductIndex = -1;
    int64_t ShippingID = -1;  // the index of the letter's shipping id; -1: none
    StringC FallbackProvider; // when not accepted: where the letter goes next, empty for nowhere
    StringC Product;
    bool National = true;
    int ItemNo = 0;   // the letter's number within its shipping id, from 1; 0 before output
    StringC Postage;  // as the provider wrote it: an amount never passes through binary floating point
    float Weight = 0; // grams, with the chosen envelope
    float RemainingWeight = 0; // the product's weight limit minus the letter's weight
};

class PSP_PostalServiceManagerC
{
  public:
    virtual ~PSP_PostalServiceManagerC();
    // Finds the letter's product with its provider; on success `materials` is the letter folded
    // into the chosen envelope. Without a product the result names the provider's alternative.
    virtual void preCalculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment,
                                    MaterialTypsC& materials) = 0;
    // Calculates the letter with its provider at output and numbers it within its shipping id;
    // errors come back in its ErrorText.
    virtual void calculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment,
                                 MaterialTypsC& materials) = 0;
};

// The providers of psp.ini. The file is read whenever a letter is calculated and no provider is
// known yet; its name is the run's (option -IPS), held by the driver.
class PSP_ProviderManagerC final : public PSP_PostalServiceManagerC
{
  public:
    explicit PSP_ProviderManagerC(StringC& iniFileName) : ini_file_name_(iniFileName) {}

    void preCalculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment,
                            MaterialTypsC& materials) override;
    void calculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment,
                         MaterialTypsC& materials) override;

  private:
    // The provider's index, reading the file first while no provider is known; -1 when unknown.
    int findProvider(StringC const& name);
    // The product search of the provider; the product's index or -1.
    int searchProduct(int provider, PSP_LetterInfoC& letter, MaterialTypsC& materials,
                      PSP_LetterPaymentInfoC& payment);
    // Fills the result with the product; `numbered` counts the letter into its shipping id.
    void takeProduct(int provider, int product, PSP_LetterInfoC const& letter,
                     PSP_LetterPaymentInfoC& payment, bool numbered);

    StringC& ini_file_name_;
};

// Installed by the driver (and by tests); null until then.
extern PSP_PostalServiceManagerC* GlPostalServiceManager;

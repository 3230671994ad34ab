#pragma once
// The one exception of the e-invoice model. Every element throws it with the error's number and its
// finished English and German texts; the invoice maker keeps both as the last error and the Calc
// interpreter reports the one of the run's language.
#include "core/StringC.h"

#include <string_view>

// The errors of the e-invoice model, each with its row in the text table (EInvoiceErrorTables.cpp).
enum class EInvoiceError {
    Internal,
    IncorrectLocation,     // %1% the whole path text
    IncorrectLocationBare, // a path component without name
    UnknownComponent,      // %1% the component, %2% the element's path
    AddressLineOneMissing, // %1% the component that reached the address
    AddressPostcodeMissing,
    AddressCityMissing,
    InvalidId,       // %1% the element ID
    LastOnEmptyList, // %1% the list's component
    UnknownCommand,  // %1% the command, %2% where
    EntryNotCreated,
    DateFormatUnsupported, // %1% the format, %2% the element
    DateContentMismatch,   // %1% the format, %2% the content, %3% the element
    DateIsoMismatch,       // %1% the content, %2% the element
    XmlNotCreated,
    PictureValueWithDetail, // %1% value, %2% picture, %3% locale, %4% detail, %5% element
    PictureValue,           // %1% value, %2% picture, %3% locale, %4% element
    MeasureValueWithDetail, // %1% value, %2% picture, %3% locale, %4% detail
    MeasureValue,           // %1% value, %2% picture, %3% locale
    FileNotOpened,          // the file name follows the text, closed by "'"
    FileNotWritten,
};

// One row of the text table.
struct EInvoiceErrorText
{
    int number;
    std::u16string_view english;
    std::u16string_view german;
};

const EInvoiceErrorText& EInvoiceErrorTextOf(EInvoiceError error);

class ZUGFeRD_ExceptionC
{
  public:
    // Each text gets %1% replaced by p1, then %2% by p2, and so on to %6%, each step over the text
    // the step before built: an argument that itself holds a later placeholder is filled too.
    ZUGFeRD_ExceptionC(int number, const StringC& english, const StringC& german, const StringC& p1 = {},
                       const StringC& p2 = {}, const StringC& p3 = {}, const StringC& p4 = {},
                       const StringC& p5 = {}, const StringC& p6 = {});
    // The error's number and texts from the table.
    explicit ZUGFeRD_ExceptionC(EInvoiceError error, const StringC& p1 = {}, const StringC& p2 = {},
                                const StringC& p3 = {}, const StringC& p4 = {}, const StringC& p5 = {},
                                const StringC& p6 = {});
    // The file errors name the file behind their text as it stands, placeholders or not.
    static ZUGFeRD_ExceptionC fileError(EInvoiceError error, const StringC& fileName);

    int getErrorNo() const { return number_; }
    const StringC& getEnglish() const { return english_; }
    const StringC& getGerman() const { return german_; }

  private:
    StringC english_;
    StringC german_;
    int number_;
};

#pragma once
// The one way into the e-invoice model: program-wide state behind static operations. It keeps the
// common settings, the current invoice, the last error (number, English and German text), the error
// behaviour the Calc functions apply, the e-invoice version of the PDF/A metadata and the last result
// of an outside validation.
//
// Each operation that reports errors (set, getAsXML, writeFile, setLocale) first clears the error
// state, so after a successful call getErrorNo() is 0. No operation lets an exception of the model
// out: failures come back as the negative error number and the kept texts.
#include "core/ListT.h"
#include "core/StringC.h"
#include "einvoice/core/ExternalValidationResult.h"

#include <optional>
#include <string>

class ExternalValidationService;
class ZUGFeRD_CommonC;
class ZUGFeRD_DocumentC;

class ElectronicInvoiceMaker
{
  public:
    enum ErrorBehavior { exit = 0, error = 1, warning = 2, ignore = 3 };

    // Creates the common settings and chooses the default locale. Once at start-up, after the
    // locale table exists.
    static void initialize();
    // Start-up and every ZUGFERD function: a fresh invoice whose root is element ID 0.
    static void createDocumentIfAbsent();
    // At the start of every document definition, so each business document has its own invoice.
    static void deleteDocumentIfPresent();

    // id -1 addresses `path` from the root, any other id relative to that element. The element ID
    // reached, or the negative error number.
    static int set(int id, const StringC& path, const ListT<StringC>& values);
    // The invoice as XML text; empty without an invoice, "-5669" when it cannot be built.
    static StringC getAsXML(bool unused);
    // The invoice in UTF-8 with a byte-order mark. The file is written under a temporary name beside
    // the target and renamed into place, so a failure leaves an earlier file of the name as it was.
    // 0, the negative error number, or 1 without an invoice.
    static int writeFile(const StringC& fileName);
    static bool isUsed();

    static int getErrorNo();
    static const StringC& getErrorEN();
    static const StringC& getErrorDE();
    static ErrorBehavior getErrorBehavior();
    static void setErrorBehavior(ErrorBehavior behavior);

    static bool setZFVersion(const StringC& version);
    // The version text; settles on "1.0" when none (or an empty one) was set.
    static StringC getZFVersion();

    // The locale for reading amounts, quantities and dates; empty chooses the program's default.
    // An unknown name ends the run through the locale table.
    static bool setLocale(const StringC& name);
    static void setLocaleS(const StringC& name);
    static StringC getLocaleS();
    static void setPathes(ListT<StringC>& pathes);

    static ExternalValidationResult validateExternal(const std::string& url);
    static std::optional<ExternalValidationResult> getLastExternalValidationResult();
    // The service validateExternal uses; null puts back the default one. For tests.
    static void setValidationService(const ExternalValidationService* service);

    // Back to the state before initialize: no settings, no invoice, no error, behaviour exit, no
    // version, no validation result, the default service. For tests.
    static void reset();

    // The current invoice, or null.
    static ZUGFeRD_DocumentC* document();
};

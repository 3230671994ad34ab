/*
 * Keeps one e-invoice and its settings in a single program-wide state and turns exceptions of the
 * invoice model into error numbers. Setting a value, building the XML and writing the file each
 * clear the last error, work on the document in a try block and, on an exception, store the number
 * with both texts for the getters. The document is created when first needed. Dropping it leaves
 * the locale, the error behaviour, the version and the last validation result in place.
 */
#include "einvoice/core/ElectronicInvoiceMaker.h"

#include "core/BytestringC.h"
#include "core/OutputFileC.h"
#include "einvoice/core/ExternalValidationService.h"
#include "einvoice/core/ZUGFeRD_CommonC.h"
#include "einvoice/core/ZUGFeRD_DocumentC.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"
#include "statements/ILocales.h"

#include <memory>

namespace {

// The initial values given here are also what reset() returns to, so a new field needs a default
// that fits both uses.
struct MakerState
{
    std::unique_ptr<ZUGFeRD_CommonC> common;
    std::unique_ptr<ZUGFeRD_DocumentC> document;
    int errorNo = 0;
    StringC errorEN;
    StringC errorDE;
    ElectronicInvoiceMaker::ErrorBehavior behavior = ElectronicInvoiceMaker::exit;
    StringC version;
    std::optional<ExternalValidationResult> lastValidation;
    const ExternalValidationService* service = nullptr;
};

MakerState& state()
{
    static MakerState instance;
    return instance;
}

// getErrorEN() and getErrorDE() return references into this state, so a caller that needs the
// texts beyond the next clearing operation must copy them.
void clearError()
{
    MakerState& s = state();
    s.errorNo = 0;
    s.errorEN.flush();
    s.errorDE.flush();
}

// Returns the number it stores, so a catch block can record the error and return it in one
// statement.
int keepError(int number, const StringC& english, const StringC& german)
{
    MakerState& s = state();
    s.errorNo = number;
    s.errorEN = english;
    s.errorDE = german;
    return number;
}

int keepError(const ZUGFeRD_ExceptionC& exception)
{
    return keepError(exception.getErrorNo(), exception.getEnglish(), exception.getGerman());
}

int keepError(EInvoiceError error)
{
    return keepError(ZUGFeRD_ExceptionC(error));
}

// Created on first use, so the locale and path operations also work before initialize() and after
// reset().
ZUGFeRD_CommonC& common()
{
    MakerState& s = state();
    if (!s.common)
        s.common = std::make_unique<ZUGFeRD_CommonC>();
    return *s.common;
}

const ExternalValidationService& validationService()
{
    // The default service is built the first time this function runs and is used whenever no other
    // one is set.
    static const ExternalValidationService defaultService;
    return state().service != nullptr ? *state().service : defaultService;
}

// Writes the bytes under a temporary name and renames them over `fileName`; an error of the model
// otherwise, after which no file of the name was touched.
void writeInvoiceBytes(const StringC& fileName, const BytestringC& bytes)
{
    const BytestringC localName = fileName.to_local();
    OutputFileC file(std::string(localName.c_str(), static_cast<size_t>(localName.length())));
    if (!file.isOpen())
        throw ZUGFeRD_ExceptionC::fileError(EInvoiceError::FileNotOpened, fileName);
    // commit() runs only after a complete write, so a partly written file never takes the place of
    // the target.
    if (!file.write(bytes.c_str(), static_cast<size_t>(bytes.length())) || !file.commit())
        throw ZUGFeRD_ExceptionC::fileError(EInvoiceError::FileNotWritten, fileName);
}

} // namespace

void ElectronicInvoiceMaker::initialize()
{
    // Replaces settings made earlier, paths included, before the default locale is chosen.
    state().common = std::make_unique<ZUGFeRD_CommonC>();
    setLocale(StringC());
}

void ElectronicInvoiceMaker::createDocumentIfAbsent()
{
    MakerState& s = state();
    if (s.document)
        return;
    s.document = std::make_unique<ZUGFeRD_DocumentC>();
    // A new invoice takes over the locale from the common settings, so a locale chosen before the
    // document existed still applies.
    s.document->setLocaleName(common().getLocaleS());
    // Fixes the root's path and registers it as element ID 0.
    s.document->set(StringC(), ListT<StringC>());
}

void ElectronicInvoiceMaker::deleteDocumentIfPresent()
{
    MakerState& s = state();
    if (!s.document)
        return;
    s.document->flush();
    s.document.reset();
}

int ElectronicInvoiceMaker::set(int id, const StringC& path, const ListT<StringC>& values)
{
    clearError();
    createDocumentIfAbsent();
    ZUGFeRD_DocumentC& invoice = *state().document;
    try {
        // With id -1 the path starts at the root; id 0 goes through the relative form, starting
        // from the element registered as 0.
        return id == -1 ? invoice.set(path, values) : invoice.set(id, path, values);
    } catch (const ZUGFeRD_ExceptionC& exception) {
        return keepError(exception);
    } catch (...) {
        return keepError(EInvoiceError::EntryNotCreated);
    }
}

StringC ElectronicInvoiceMaker::getAsXML(bool)
{
    clearError();
    if (!state().document)
        return StringC();
    try {
        return state().document->toString();
    } catch (...) {
        // Every exception, the model's own included, ends as the same number, returned as text. A
        // caller tells it from real XML by getErrorNo() not being 0.
        return StringC(keepError(EInvoiceError::XmlNotCreated), 10);
    }
}

int ElectronicInvoiceMaker::writeFile(const StringC& fileName)
{
    clearError();
    // The 1 isn't an error of the model: getErrorNo() stays 0 and no text is kept.
    if (!state().document)
        return 1;
    try {
        const StringC text = state().document->toString();
        writeInvoiceBytes(fileName, text.to_UTF8(true));
        return 0;
    } catch (const ZUGFeRD_ExceptionC& exception) {
        // The model's own error keeps its number, for example that of a file that couldn't be
        // opened; anything else is reported as FileNotWritten, -5672.
        return keepError(exception);
    } catch (...) {
        return keepError(ZUGFeRD_ExceptionC::fileError(EInvoiceError::FileNotWritten, fileName));
    }
}

bool ElectronicInvoiceMaker::isUsed()
{
    return state().document && state().document->isUsed();
}

int ElectronicInvoiceMaker::getErrorNo()
{
    return state().errorNo;
}

const StringC& ElectronicInvoiceMaker::getErrorEN()
{
    return state().errorEN;
}

const StringC& ElectronicInvoiceMaker::getErrorDE()
{
    return state().errorDE;
}

ElectronicInvoiceMaker::ErrorBehavior ElectronicInvoiceMaker::getErrorBehavior()
{
    return state().behavior;
}

void ElectronicInvoiceMaker::setErrorBehavior(ErrorBehavior behavior)
{
    state().behavior = behavior;
}

bool ElectronicInvoiceMaker::setZFVersion(const StringC& version)
{
    state().version = version;
    return true;
}

StringC ElectronicInvoiceMaker::getZFVersion()
{
    // The default is stored, not just returned, so later calls find "1.0" already set.
    if (state().version.is_null())
        state().version = u"1.0";
    return state().version;
}

bool ElectronicInvoiceMaker::setLocale(const StringC& name)
{
    clearError();
    StringC chosen = name;
    // Without a locale table an empty name stays empty, and the lookup below is skipped too.
    if (chosen.is_null() && pGlLocales != nullptr)
        chosen = pGlLocales->GetDefaultLocale();
    setLocaleS(chosen);
    // An unknown name ends the run here, through the locale table.
    if (pGlLocales != nullptr && chosen.is_used())
        pGlLocales->findLocale(chosen);
    return true;
}

void ElectronicInvoiceMaker::setLocaleS(const StringC& name)
{
    // The name goes to the settings for invoices created later and to the current invoice, if
    // there is one.
    common().setLocaleS(name);
    // The invoice reads its numbers and dates with the locale of this name from now on.
    if (state().document)
        state().document->setLocaleName(name);
}

StringC ElectronicInvoiceMaker::getLocaleS()
{
    return common().getLocaleS();
}

void ElectronicInvoiceMaker::setPathes(ListT<StringC>& pathes)
{
    common().setPathes(pathes);
}

ExternalValidationResult ElectronicInvoiceMaker::validateExternal(const std::string& url)
{
    createDocumentIfAbsent();
    // The result is kept for getLastExternalValidationResult() and replaces the previous one; if
    // validate() throws, the previous one remains.
    state().lastValidation = validationService().validate(*state().document, url);
    return *state().lastValidation;
}

std::optional<ExternalValidationResult> ElectronicInvoiceMaker::getLastExternalValidationResult()
{
    return state().lastValidation;
}

void ElectronicInvoiceMaker::setValidationService(const ExternalValidationService* service)
{
    // Only the pointer is kept, so the service must outlive its use here, until another one or
    // null is set.
    state().service = service;
}

void ElectronicInvoiceMaker::reset()
{
    // The invoice is flushed and released first, then the other fields fall back to their
    // defaults.
    deleteDocumentIfPresent();
    state() = MakerState();
}

ZUGFeRD_DocumentC* ElectronicInvoiceMaker::document()
{
    // The state keeps ownership; the pointer is no longer valid after deleteDocumentIfPresent() or
    // reset().
    return state().document.get();
}

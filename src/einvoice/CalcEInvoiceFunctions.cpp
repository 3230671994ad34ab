// The Calc functions over ElectronicInvoiceMaker. Every argument is evaluated and stripped of
// blanks at both ends before the maker is called.
//
// An error of the maker is reported by the error behaviour the script chose with ZUGFERDSETERROR:
// the run ends with the error number (the start value), or the message is logged as an error or a
// warning, or nothing happens. Logged messages are general messages (GEN), so the default message
// mask shows them whatever the bits of the error number.
#include "einvoice/CalcEInvoiceFunctions.h"

#include "core/EventLogC.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "einvoice/core/ElectronicInvoiceMaker.h"
#include "statements/CalcCall.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcStrip.h"
#include "statements/PNC.h"

#include <stdexcept>
#include <string>

namespace {

constexpr unsigned kGeneralMessage = 0x02; // GEN of "-LMT"
constexpr unsigned kStatusMessage = 0x80;  // STA of "-LMT"
// A script that calls a function in a way that has no meaning ends like any control-file error.
constexpr int kScriptError = -104;

// Texts of the invoice and of the service go to the log as the one argument of the text "%1%",
// the other arguments being their own placeholders, so that no "%n%" in them is replaced.
const StringC kWhole(u"%1%");
const StringC kKeep2(u"%2%");
const StringC kKeep3(u"%3%");
const StringC kKeep4(u"%4%");

constexpr char16_t const* kValidatePrefix = u"ZUGFERDVALIDATEEXT: ";

StringC strippedArgument(CalcCall& call, int i)
{
    StringC value = call.arg(i);
    stripCalcBlanks(value);
    return value;
}

// Arguments are evaluated in order, also those the function does not use.
ListT<StringC> strippedArguments(CalcCall& call)
{
    ListT<StringC> arguments(call.count() > 4 ? call.count() : 4);
    for (int i = 0; i < call.count(); ++i)
        arguments.Add(strippedArgument(call, i));
    return arguments;
}

void logStatus(const StringC& text)
{
    SysLog.Log(kStatusMessage, kWhole, text, kKeep2, kKeep3, kKeep4);
}

[[noreturn]] void endScript(const StringC& text)
{
    logStatus(text);
    SysLog.Exit2(kScriptError, kWhole, kWhole, text, kKeep2, kKeep3, kKeep4);
}

// What ZUGFERDSET adds to the message: the ID and the path, unless the message names them already.
void addAddress(StringC& english, StringC& german, const StringC& idText, int id, const StringC& path)
{
    if (id != -1 && id != 0 && !german.contains(idText)) {
        english += u" ID:";
        english += idText;
        german += u" ID:";
        german += idText;
    }
    if (path.is_used() && !german.contains(path)) {
        english += u" Path:";
        english += path;
        german += u" Pfad:";
        german += path;
    }
}

// The ID and path arguments of a ZUGFERDSET call.
struct Address
{
    const StringC& idText;
    int id;
    const StringC& path;
};

// After a maker call whose error number is not 0: the result becomes the number, and the message
// goes where the error behaviour sends it. `address` is given for ZUGFERDSET only.
void reportError(CalcCall& call, const Address* address)
{
    const int number = ElectronicInvoiceMaker::getErrorNo();
    StringC english(u"ZUGFeRD-Error: ");
    english += ElectronicInvoiceMaker::getErrorEN();
    StringC german(u"ZUGFeRD-Fehler: ");
    german += ElectronicInvoiceMaker::getErrorDE();
    if (address != nullptr)
        addAddress(english, german, address->idText, address->id, address->path);
    const StringC& location = call.node().location;
    if (location.is_used()) {
        english += u" at line ";
        english += location;
        german += u" auf Zeile ";
        german += location;
    }
    call.result() = StringC(number, 10);
    const StringC& message = SysLog.isLanguageGER() ? german : english;
    switch (ElectronicInvoiceMaker::getErrorBehavior()) {
    case ElectronicInvoiceMaker::exit:
        SysLog.Exit2(number, kWhole, kWhole, message, kKeep2, kKeep3, kKeep4);
    case ElectronicInvoiceMaker::error:
        SysLog.Error2(kGeneralMessage, kWhole, kWhole, message, kKeep2, kKeep3, kKeep4);
        break;
    case ElectronicInvoiceMaker::warning:
        SysLog.Warn2(kGeneralMessage, kWhole, kWhole, message, kKeep2, kKeep3, kKeep4);
        break;
    case ElectronicInvoiceMaker::ignore:
        break;
    }
}

void reportErrorIfAny(CalcCall& call, const Address* address = nullptr)
{
    if (ElectronicInvoiceMaker::getErrorNo() != 0)
        reportError(call, address);
}

void warnNothingToOutput()
{
    SysLog.Warn2(StringC(u"there was no ZUGFeRD document for output defined"),
                 StringC(u"es wurde kein ZUGFeRD Dokument zur Ausgabe definiert"), StringC(), StringC(),
                 StringC(), StringC());
}

void evalSet(CalcCall& call)
{
    ListT<StringC> arguments = strippedArguments(call);
    ElectronicInvoiceMaker::createDocumentIfAbsent();
    const StringC idText = arguments.count() > 0 ? arguments[0] : StringC();
    const int id = idText.is_used() ? idText.to_int() : -1;
    const StringC path = arguments.count() > 1 ? arguments[1] : StringC();
    ListT<StringC> values(arguments.count() > 6 ? arguments.count() : 4);
    for (int i = 2; i < arguments.count(); ++i)
        values.Add(arguments[i]);
    call.result() = StringC(ElectronicInvoiceMaker::set(id, path, values), 10);
    const Address address{idText, id, path};
    reportErrorIfAny(call, &address);
}

void evalGetXml(CalcCall& call)
{
    strippedArguments(call);
    ElectronicInvoiceMaker::createDocumentIfAbsent();
    if (!ElectronicInvoiceMaker::isUsed()) {
        warnNothingToOutput();
        return;
    }
    call.result() = ElectronicInvoiceMaker::getAsXML(false);
    reportErrorIfAny(call);
}

void evalWriteXmlFile(CalcCall& call)
{
    ListT<StringC> arguments = strippedArguments(call);
    ElectronicInvoiceMaker::createDocumentIfAbsent();
    if (arguments.count() == 0)
        return;
    if (!ElectronicInvoiceMaker::isUsed()) {
        warnNothingToOutput();
        call.result() = u"-1";
        return;
    }
    call.result() = StringC(ElectronicInvoiceMaker::writeFile(arguments[0]), 10);
    reportErrorIfAny(call);
}

void evalVersion(CalcCall& call)
{
    ListT<StringC> arguments = strippedArguments(call);
    ElectronicInvoiceMaker::createDocumentIfAbsent();
    const StringC version = arguments.count() > 0 ? arguments[0] : StringC(u"1.0");
    ElectronicInvoiceMaker::setZFVersion(version);
    call.result() = version;
}

void evalSetError(CalcCall& call)
{
    ListT<StringC> arguments = strippedArguments(call);
    ElectronicInvoiceMaker::createDocumentIfAbsent();
    call.result() = u"0";
    if (arguments.count() == 0)
        return;
    StringC word = arguments[0];
    word.to_lower();
    static constexpr struct
    {
        char16_t const* word;
        ElectronicInvoiceMaker::ErrorBehavior behavior;
    } kBehaviors[] = {{u"exit", ElectronicInvoiceMaker::exit},
                      {u"error", ElectronicInvoiceMaker::error},
                      {u"warning", ElectronicInvoiceMaker::warning},
                      {u"ignore", ElectronicInvoiceMaker::ignore}};
    for (const auto& row : kBehaviors) {
        if (word.view() == row.word) {
            ElectronicInvoiceMaker::setErrorBehavior(row.behavior);
            call.result() = u"1";
            return;
        }
    }
}

void evalSetLocale(CalcCall& call)
{
    ListT<StringC> arguments = strippedArguments(call);
    ElectronicInvoiceMaker::createDocumentIfAbsent();
    ElectronicInvoiceMaker::setLocale(arguments.count() > 0 ? arguments[0] : StringC());
    call.result() = u"1";
}

// A text that UTF-8 cannot carry (an unpaired surrogate) is no address: the empty one is refused
// by the transfer like any malformed address.
std::string utf8Url(const StringC& url)
{
    try {
        return url.toStdUtf8String();
    } catch (const std::range_error&) {
        return std::string();
    }
}

void evalValidateExternal(CalcCall& call)
{
    ListT<StringC> arguments = strippedArguments(call);
    ElectronicInvoiceMaker::createDocumentIfAbsent();
    if (arguments.count() != 1)
        endScript(StringC(kValidatePrefix) + u"bad number of arguments");
    const ExternalValidationResult result = ElectronicInvoiceMaker::validateExternal(utf8Url(arguments[0]));
    logStatus(StringC(kValidatePrefix) + u"START");
    logStatus(result.Details());
    logStatus(StringC(kValidatePrefix) + u"END");
    call.result() = StringC(static_cast<int>(result.Code()), 10);
}

void evalGetValidationReport(CalcCall& call)
{
    strippedArguments(call);
    const std::optional<ExternalValidationResult> last =
        ElectronicInvoiceMaker::getLastExternalValidationResult();
    if (!last)
        endScript(StringC(u"ZUGFERDGETVALIDATIONREPORT: no report available"));
    call.result() = last->Details();
}

} // namespace

void registerCalcEInvoiceFunctions()
{
    constexpr int any = CalcFunctionRow::kAnyNumber;
    static constexpr CalcFunctionRow kRows[] = {
        {PN_ZUGFERDSET, 0, any, u"", evalSet},
        {PN_ZUGFERDGETXML, 0, any, u"", evalGetXml},
        {PN_ZUGFERDWRITEXMLFILE, 0, any, u"", evalWriteXmlFile},
        {PN_ZUGFERDVERSION, 0, any, u"", evalVersion},
        {PN_ZUGFERDSETERROR, 0, any, u"", evalSetError},
        {PN_ZUGFERDSETLOCALE, 0, any, u"", evalSetLocale},
        {PN_ZUGFERDVALIDATEEXT, 0, any, u"", evalValidateExternal},
        {PN_ZUGFERDGETVALIDATIONREPORT, 0, any, u"", evalGetValidationReport},
    };
    for (const CalcFunctionRow& row : kRows)
        CalcFunctionTable::Register(row);
}

// Reading the provider configuration file. Objects open with a line ending in "{" and close with a
// line beginning with "}"; the end of the file closes every open object, and a product list or a
// product closed that way is still sorted and defaulted. Every other fault ends the run with -380,
// a file that cannot be opened with -4.
#include "inserter/PSP_Configuration.h"

#include <memory>
#include <string_view>

#include "config/CommonSettings.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"

PSP_PostalServiceProvidersC GlPostalServiceProviders;
PSP_ReportingC GlPSPReporting;
LineReaderC PostalServiceIniFile;

namespace {

constexpr int kFileExitCode = -4;
constexpr int kSyntaxExitCode = -380;
// The report level of control-file messages ("-LMT").
constexpr unsigned kControlFileReportLevel = 1;
// A product without PAPERFORMAT takes the long envelope up to this weight (included), else C4.
constexpr float kLongEnvelopeWeightLimit = 50;

PSPDebugSwitchSource debugSwitch = nullptr;

[[noreturn]] void endRun(int code, char16_t const* english, char16_t const* german, StringC const& a1,
                         StringC const& a2 = StringC(), StringC const& a3 = StringC())
{
    SysLog.Exit2(code, StringC(english), StringC(german), a1, a2, a3, StringC());
}

// A content line's first word and the rest after it, both upper-cased, the rest trimmed.
struct KeywordLine
{
    StringC keyword;
    StringC rest;
};

KeywordLine keywordLine(StringC const& line)
{
    StringC text = line;
    text.trim();
    text.to_upper();
    KeywordLine result;
    int const blank = text.find(u' ');
    if (blank < 0) {
        result.keyword = text;
        return result;
    }
    result.keyword.substring(text, 0, blank);
    result.rest.substring(text, blank + 1, text.length() - blank - 1);
    result.rest.trim();
    return result;
}

// The line's blank-separated words; an absent word is empty.
StringC wordAt(ListT<StringC> const& words, int index)
{
    return index < words.count() ? words[index] : StringC();
}

// The next line of the object, false at its closing line or the end of the file.
bool nextObjectLine(LineReaderC& reader, StringC& line)
{
    while (!reader.eof()) {
        line = reader.read_line();
        if (line.is_null())
            continue;
        return line[0] != u'}';
    }
    return false;
}

// The switches of NATIONAL and DOSORTZIPCODES.
bool isYes(StringC const& value)
{
    return value.to_bool();
}

// The switches of REPORTING know no "TRUE": stored files were written for this reading.
bool isReportingYes(StringC const& value)
{
    for (std::u16string_view yes : {u"1", u"JA", u"X", u"YES"})
        if (value.view() == yes)
            return true;
    return false;
}

float weightLimitOf(StringC value)
{
    value.replace_all(u',', u'.');
    float const grams = value.convert2gram(StringC::WeightGram);
    // A limit written negative is taken as its amount plus one gram.
    return grams < 0 ? 1 - grams : grams;
}

void applyProductKeyword(LineReaderC& reader, PSP_ProductC& product, KeywordLine const& line)
{
    std::u16string_view const keyword = line.keyword.view();
    StringC const& value = line.rest;
    if (keyword == u"CLASS") {
        product.Class = value;
    } else if (keyword == u"WEIGHT") {
        product.WeightLimit = weightLimitOf(value);
    } else if (keyword == u"NATIONAL") {
        product.National = isYes(value);
    } else if (keyword == u"DOSORTZIPCODES") {
        product.DoSortZipCodes = isYes(value);
    } else if (keyword == u"POSTAGE") {
        product.Postage = value;
        product.Postage.replace_all(u',', u'.');
    } else if (keyword == u"ALLOWEDZIPCODES") {
        value.tokenizer(u',', product.AllowedZipCodes, /*skipEmpty=*/true);
    } else if (keyword == u"ALLOWEDCOUNTRYS") {
        value.tokenizer(u',', product.AllowedCountrys, /*skipEmpty=*/false);
    } else if (keyword == u"PAPERFORMAT") {
        product.PaperFormat = value;
    } else {
        endRun(kSyntaxExitCode, u"unexpected key word '%1%' in Product object '%3%' at line %2%",
               u"Unerwartetes Schluesselwort '%1%' im Product-Objekt auf Zeile %2%", line.keyword,
               reader.getPosition(), product.Name);
    }
}

void openFile(StringC const& fullName)
{
    if (!PostalServiceIniFile.open(fullName, GlCommonSettings.resolveEntities != 0))
        endRun(kFileExitCode, u"error opening Postal Service INI file '%1%'",
               u"Datei-Fehler beim Oeffnen der PostalService-INI-Datei '%1%'", fullName);
    SysLog.Log2(kControlFileReportLevel, StringC(u"loading Postal Service INI file '%1%'"),
                StringC(u"Lade PostalService-INI-Datei '%1%'"), fullName, StringC(), StringC(), StringC());
}

void readTopLevelLine(LineReaderC& reader, StringC line)
{
    line.to_upper();
    ListT<StringC> words;
    line.tokenizer(u' ', words, /*skipEmpty=*/true);
    StringC const first = wordAt(words, 0);
    if (first == u"POSTALSERVICEPROVIDER" && wordAt(words, 2) == u"{") {
        Read_PostalServiceProvider(reader, wordAt(words, 1));
        return;
    }
    if (first == u"REPORTING" && wordAt(words, 1) == u"{") {
        GlPSPReporting.read(reader);
        return;
    }
    endRun(kSyntaxExitCode, u"unexpected base object '%1%' in Postal Service INI file at line %2%",
           u"Unerwartetes Basis-Objekt '%1%' in der PostalService-INI-Datei auf Zeile %2% gefunden", first,
           reader.getPosition());
}

} // namespace

bool PSP_ProductC::operator<(PSP_ProductC const& other) const
{
    if (National != other.National)
        return National;
    if (Class != other.Class)
        return Class < other.Class;
    return WeightLimit < other.WeightLimit;
}

void PSP_PostalServiceProvidersC::reset()
{
    Flush();
}

StringC PSP_LogValue(StringC const& text)
{
    StringC clean = text;
    for (int i = 0; i < clean.length(); ++i)
        if (clean[i] < u' ' || clean[i] == u'\x7f')
            clean[i] = u' ';
    return clean;
}

PSPDebugSwitchSource setPSPDebugSwitch(PSPDebugSwitchSource source)
{
    PSPDebugSwitchSource const previous = debugSwitch;
    debugSwitch = source;
    return previous;
}

void PSP_ReportingC::read(LineReaderC& reader)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        line.to_upper();
        ListT<StringC> words;
        line.tokenizer(u' ', words, /*skipEmpty=*/true);
        StringC const keyword = wordAt(words, 0);
        StringC const value = wordAt(words, 1);
        if (keyword == u"CANCELONERROR")
            CancelOnError = isReportingYes(value);
        else if (keyword == u"TRACEPRODUCTSEARCH")
            TraceProductSearch = isReportingYes(value);
        else
            endRun(kSyntaxExitCode, u"unexpected key word '%1%' in Reporting object at line %2%",
                   u"Unerwartetes Schluesselwort '%1%' im Reporting-Objekt auf Zeile %2%", keyword,
                   reader.getPosition());
    }
}

void Read_PostalService_ini(StringC& fileName)
{
    fileName = GetFullFileName(fileName);
    openFile(fileName);
    while (!PostalServiceIniFile.eof()) {
        StringC const& line = PostalServiceIniFile.read_line();
        if (line.is_null())
            continue;
        readTopLevelLine(PostalServiceIniFile, line);
    }
    PostalServiceIniFile.close();
    if (debugSwitch != nullptr && debugSwitch())
        GlPSPReporting.TraceProductSearch = true;
}

void Read_PostalServiceProvider(LineReaderC& reader, StringC const& name)
{
    StringC key = name;
    key.to_upper();
    int at = GlPostalServiceProviders.FindIndex(key);
    if (at < 0) {
        auto provider = std::make_unique<PSP_PostalServiceProviderC>();
        provider->Name = key;
        at = GlPostalServiceProviders.AddAsPointer(std::move(provider));
    }
    // The list holds its providers by pointer: the reference stays valid while the list grows.
    PSP_PostalServiceProviderC& provider = GlPostalServiceProviders[at];
    StringC line;
    while (nextObjectLine(reader, line)) {
        KeywordLine const words = keywordLine(line);
        if (words.keyword == u"ALTERNATIVEPSP")
            provider.AlternativePSP = words.rest;
        else if (words.keyword == u"PRODUCTS" && words.rest == u"{")
            Read_Products(reader, provider.Products);
        else
            endRun(kSyntaxExitCode,
                   u"unexpected key word '%1%' in PostalServiceProvider object '%3%' at line %2%",
                   u"Unerwartetes Schluesselwort '%1%' im PostalServiceProvider-Objekt '%3%' auf Zeile %2%",
                   words.keyword, reader.getPosition(), key);
    }
}

void Read_Products(LineReaderC& reader, PSP_ProductsC& products)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        KeywordLine const words = keywordLine(line);
        if (words.rest != u"{")
            endRun(kSyntaxExitCode, u"unexpected key word '%1%' in Products object '%3%' at line %2%",
                   u"Unerwartetes Schluesselwort '%1%' im Products-Objekt auf Zeile %2%", words.keyword,
                   reader.getPosition(), StringC());
        Read_Product(reader, products, words.keyword);
    }
    if (products.count() >= 2)
        products.quickAsc(0, products.count() - 1, true);
}

void Read_Product(LineReaderC& reader, PSP_ProductsC& products, StringC const& name)
{
    PSP_ProductC& product = products.AddNew();
    product.Name = name;
    product.Name.to_upper();
    StringC line;
    while (nextObjectLine(reader, line))
        applyProductKeyword(reader, product, keywordLine(line));
    if (product.PaperFormat.is_null())
        product.PaperFormat =
            StringC(product.WeightLimit <= kLongEnvelopeWeightLimit ? u"DINLANGPLUS" : u"C4");
}

#include "text/locales/LocalesC.h"

#include "core/EventLogC.h"
#include "core/ILineReader.h"
#include "core/XML_Bit.h"
#include "text/locales/LocaleBlockReader.h"

namespace {

constexpr int kUnknownLocaleExit = -4001;

} // namespace

LocalesC::LocalesC()
{
    auto english = std::make_unique<LocaleC>();
    english->set_en_US();
    AddAsPointer(std::move(english));
    auto german = std::make_unique<LocaleC>();
    german->set_de_DE();
    AddAsPointer(std::move(german));
}

LocalesC::~LocalesC() = default;

std::unique_ptr<LocalesC> CreateLocales()
{
    return std::make_unique<LocalesC>();
}

LocaleC& LocalesC::localeNamed(const StringC& name)
{
    if (LocaleC* existing = Find(name))
        return *existing;
    auto added = std::make_unique<LocaleC>();
    added->name = name;
    return (*this)[AddAsPointer(std::move(added))];
}

void LocalesC::unknownLocale(const StringC& name)
{
    SysLog.Exit2(kUnknownLocaleExit, StringC(u"unkown locale name '%1%'"),
                 StringC(u"unbekannte Locale-Einstellung '%1%'"), name, StringC(), StringC(), StringC());
}

const ILocale& LocalesC::findLocale(const StringC& name) const
{
    // Names are exact: no case folding, no trimming, no falling back to the language.
    const StringC& wanted = name.is_null() || name == u"ambient" ? defaultLocale_ : name;
    const LocaleC* locale = Find(wanted);
    if (locale == nullptr)
        unknownLocale(wanted);
    return *locale;
}

void LocalesC::read(ILineReader& reader)
{
    LocaleBlockReaderC block(reader, u"Locales");
    LocaleBlockLineC line;
    while (block.next(line)) {
        if (line.keyword == "DEFAULT") {
            // A name no locale bears is taken; only a look-up of the default finds the fault.
            defaultLocale_ = line.second;
        } else if (line.keyword == "LOCALE" && line.third == "{") {
            // A locale of that name is updated in place: a second item would never be found.
            const StringC name = line.second;
            localeNamed(name).read(reader, name);
        } else {
            block.unexpected(line);
        }
    }
}

void LocalesC::set(XML_Bit& localeSet)
{
    localeSet.KillFillTextBits(true);
    localeSet.KillPI(true);
    for (int i = 0; i < localeSet.children.count(); ++i) {
        XML_Bit& child = localeSet.children[i];
        if (child.kind != XML_KindElement || child.name != u"locale")
            continue;
        localeNamed(child.attributes.Find(u"name")).set(child);
    }
}

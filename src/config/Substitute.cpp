// Look-ups in the SUBSTITUTE objects of the TCI files.
#include "config/Substitute.h"

#include "config/FLDCalc.h"
#include "core/EventLogC.h"

// Objects are looked up by name for every document; 46 initial items keep the buckets short for
// the usual TCI file without a rehash.
SubstituteListType GlSubstituteList(46, 10);

void registerSubstituteTables()
{
    pGlSubstituteTables = &GlSubstituteList;
}

namespace {

constexpr char16_t const* kNotFoundEnglish = u"substitution table '%1%' not found";
constexpr char16_t const* kNotFoundGerman = u"Substitute-Tabelle '%1%' konnte nicht gefunden werden";

// The upper-cased, trimmed text cut at its first blank: how names and keys are compared.
StringC firstWordUpper(StringC const& text)
{
    StringC word(text);
    word.to_upper().trim();
    int blank = word.find(u' ');
    if (blank >= 0)
        word.remove(blank, word.length() - blank);
    return word;
}

} // namespace

Substitute::Substitute(StringC const& name, StringC const& location) : name_(name), location_(location) {}

void Substitute::Add(StringC const& key, StringC const& value)
{
    entries_.Add(SubstituteEntry{key, value});
}

StringC Substitute::Get(StringC const& key, JFStatementListReferenceList const& scopes) const
{
    StringC const* value = &default_;
    for (int i = 0; i < entries_.count(); ++i) {
        if (entries_[i].key == key) {
            value = &entries_[i].value;
            break;
        }
    }
    StringC probe(*value);
    probe.to_upper().trim();
    if (!probe.startsWith(u"@"))
        return *value;
    if (probe.startsWith(u"@INPUT"))
        return key;
    // A value such as "@FIELD" or "@CALC(...)" is a setting expression. The object keeps its values
    // as text, so the expression is compiled at each look-up that reaches it.
    StringC setting(*value);
    setting.trim();
    FieldOrValue expression;
    expression.Set(setting, location_);
    return expression.Get(scopes);
}

StringC SubstituteListType::Get(StringC const& name, StringC const& key,
                                JFStatementListReferenceList const& scopes) const
{
    Substitute const* object = Find(firstWordUpper(name));
    if (object == nullptr) {
        StringC none;
        SysLog.Error2NotRepeat(StringC(kNotFoundEnglish), StringC(kNotFoundGerman), name, none, none, none);
        return StringC();
    }
    return object->Get(firstWordUpper(key), scopes);
}

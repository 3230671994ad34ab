#include "inserter/EnvelopeSortSystemTypeC.h"

#include <algorithm>
#include <memory>

#include "config/EnvelopeSortSystemTypeDef.h"
#include "config/JobData.h"
#include "core/EventLogC.h"
#include "statements/ScopeDocument.h"

namespace {

constexpr int kMaxDivertBins = 3;

bool holds(ListT<StringC> const& names, StringC const& name)
{
    for (int i = 0; i < names.count(); ++i)
        if (names[i] == name)
            return true;
    return false;
}

// Each line is a comma list; names are trimmed, upper-cased and kept once across all lines.
void collectNames(ListT<FieldOrValue> const& lines, ScopeDocument& context, ListT<StringC>& names)
{
    for (int i = 0; i < lines.count(); ++i) {
        ListT<StringC> pieces;
        lines[i].Get(context).tokenizer(u',', pieces, /*skipEmpty=*/true);
        for (int k = 0; k < pieces.count(); ++k) {
            StringC name = pieces[k];
            name.trim().to_upper();
            if (name.is_used() && !holds(names, name))
                names.Add(name);
        }
    }
}

// Only the value 1 switches these on; other numbers are read as off.
bool isOne(FieldOrValue const& setting, ScopeDocument& context)
{
    return setting.GetInt(context) == 1;
}

OMRSheetSelection omrSheets(FieldOrValue const& setting, ScopeDocument& context, StringC const& typeName)
{
    StringC word = setting.Get(context);
    word.trim().to_upper();
    if (word == StringC(u"FIRSTSHEET"))
        return OMRSheetSelection::FirstSheet;
    if (word == StringC(u"LASTSHEET"))
        return OMRSheetSelection::LastSheet;
    if (word != StringC(u"ALLSHEETS"))
        SysLog.Warn2(StringC(u"unknown OMRDesignOnSheets vaule '%1%' in EnvelopeSortSystem object '%2%'"),
                     StringC(u"unbekannter OMRDesignOnSheets-Wert '%1%' in EnvelopeSortSystem-Objekt '%2%'"),
                     word, typeName, StringC(), StringC());
    return OMRSheetSelection::AllSheets;
}

} // namespace

EnvelopeSortSystemTypeListType GlEnvelopeSortSystemTypeList;

void EnvelopeSortSystemCounterC::set(const StringC& text)
{
    StringC range = text;
    range.replace_all(u'/', u'-').replace_all(u':', u'-').replace_all(u',', u'-').replace_all(u';', u'-');
    if (!range.contains(u'-')) {
        range.trim().replace_all(u' ', u'-').replace_all(u'\t', u'-');
        while (range.contains(u"--"))
            range.replace_all(StringC(u"--"), StringC(u"-"));
    }
    if (!range.is_used())
        return;
    ListT<StringC> pieces;
    range.tokenizer(u'-', pieces, /*skipEmpty=*/false);
    if (pieces.count() > 0)
        start = StringC(pieces[0]).trim().to_int();
    if (pieces.count() > 1)
        end = StringC(pieces[1]).trim().to_int();
}

int EnvelopeSortSystemTypeListType::AddDef(EnvelopeSortSystemTypeDef& definition)
{
    // Settings may be field references or Calc forms; the only document variables they can see
    // are the command-line variables.
    ScopeDocument context;
    for (int i = 0; i < CommandLineVars.Size(); ++i)
        context.Add(CommandLineVars[i]);

    auto type = std::make_unique<EnvelopeSortSystemTypeC>();
    type->name = definition.name;
    type->definition = &definition;
    type->noChannels = std::max(1, definition.noChannels.GetInt(context));
    type->isOMRDesignOnBackPage = isOne(definition.isOMRDesignOnBackPage, context);
    type->omrDesignOnSheets = omrSheets(definition.omrDesignOnSheets, context, definition.name);
    type->useMultiFeed = isOne(definition.useMultiFeed, context);
    type->noTrays = std::max(0, definition.noTrays.GetInt(context));
    type->noDivertBins = std::clamp(definition.noDivertBins.GetInt(context), 0, kMaxDivertBins);
    type->inDocCounter.set(definition.inDocCounter.Get(context));
    type->inChannelCounter.set(definition.inChannelCounter.Get(context));
    type->closeAtLastSheet = isOne(definition.closeAtLastSheet, context);
    type->traysAndBinsOnlyOnClose = definition.traysAndBinsOnlyOnClose.Get(context).to_bool();
    type->matchCodesOnlyOnClose = definition.matchCodesOnlyOnClose.Get(context).to_bool();
    type->featuresOnlyOnClose = definition.featuresOnlyOnClose.Get(context).to_bool();
    collectNames(definition.resultFields, context, type->resultFields);
    collectNames(definition.wiResultFields, context, type->wiResultFields);
    if (type->resultFields.count() == 0 && type->wiResultFields.count() == 0)
        SysLog.Warn2(
            StringC(u"EnvelopeSortSystem object '%1%' does not have a single ResultField or WIResultField"),
            StringC(u"EnvelopeSortSystem-Objekt '%1%' besitzt keine einziges ResultField oder WIResultField"),
            definition.name, StringC(), StringC(), StringC());
    return AddAsPointer(std::move(type));
}

void EnvelopeSortSystemTypeListType::AddAllDefs(HashListT<StringC, EnvelopeSortSystemTypeDef>& definitions)
{
    for (int i = count(); i < definitions.count(); ++i)
        AddDef(definitions[i]);
}

void EnvelopeSortSystemTypeListType::AddMissingDefs()
{
    if (GlEnvelopeSortSystemTypeDefList.count() > 0 && GlEnvelopeSortSystemTypeDefList.count() != count())
        AddAllDefs(GlEnvelopeSortSystemTypeDefList);
}

#include "inserter/ConsumptionReports.h"

#include "config/CommonSettings.h"

namespace {

// Quotation marks, apostrophes and commas would break the entry apart for its reader.
StringC withoutQuoting(StringC const& text)
{
    StringC out;
    for (char16_t c : text.view())
        if (c != u'"' && c != u'\'' && c != u',')
            out += c;
    return out;
}

// ';', '(' ,')' and ':' separate entries and lines for the reader; control characters break lines.
StringC readable(StringC const& inner)
{
    StringC out;
    for (char16_t c : inner.view()) {
        if (c == u'\r' || c == u';')
            continue;
        if (c < 32)
            out += u' ';
        else if (c == u'(' || c == u')' || c == u':')
            out += u'?';
        else
            out += c;
    }
    return out;
}

// "(name,description)", the name quoted unless `unquoted`, the description while reports carry it.
StringC bracketed(StringC const& name, StringC const& description, bool unquoted)
{
    StringC inner;
    if (!unquoted)
        inner += u'"';
    inner += withoutQuoting(name);
    if (!unquoted)
        inner += u'"';
    StringC trimmed = description;
    trimmed.trim();
    if (includeDescriptionInPaperConsumption && trimmed.is_used()) {
        inner += u",\"";
        inner += withoutQuoting(trimmed);
        inner += u'"';
    }
    StringC out(u"(");
    out += readable(inner);
    out += u')';
    return out;
}

void separate(StringC& out)
{
    if (out.is_used())
        out += u':';
}

char16_t kindLetter(PaperConsumptionTypeC const& entry)
{
    switch (entry.kind) {
    case PaperConsumptionTypeC::Sheet:
        return entry.simplex ? u'S' : u'D';
    case PaperConsumptionTypeC::Insertion:
        return u'I';
    default:
        return u'E';
    }
}

bool sameSides(PaperConsumptionTypeC const& entry, bool simplex)
{
    return entry.simplex == simplex;
}

bool sameQuoting(PaperConsumptionTypeC const& entry, bool unquoted)
{
    return entry.unquoted == unquoted;
}

} // namespace

PaperConsumptionTypeC* PaperConsumptionReportC::lastOf(int kind, StringC const* name,
                                                       bool (*same)(PaperConsumptionTypeC const&, bool),
                                                       bool flag)
{
    for (int i = entries_.count() - 1; i >= 0; --i) {
        PaperConsumptionTypeC& entry = entries_[i];
        if (entry.kind == kind && (name == nullptr || entry.name == *name) &&
            (same == nullptr || same(entry, flag)))
            return &entry;
    }
    return nullptr;
}

void PaperConsumptionReportC::addSheet(StringC const& name, StringC const& description, bool simplex,
                                       int count)
{
    if (PaperConsumptionTypeC* entry = lastOf(PaperConsumptionTypeC::Sheet, &name, sameSides, simplex)) {
        ++entry->count;
        return;
    }
    PaperConsumptionTypeC& entry = entries_.AddNew();
    entry.name = name;
    entry.description = description;
    entry.simplex = simplex;
    entry.count = count;
    entry.kind = PaperConsumptionTypeC::Sheet;
}

void PaperConsumptionReportC::addInsertation(StringC const& name, StringC const& description, int count,
                                             bool unquoted)
{
    if (PaperConsumptionTypeC* entry =
            lastOf(PaperConsumptionTypeC::Insertion, &name, sameQuoting, unquoted)) {
        entry->count += count;
        return;
    }
    PaperConsumptionTypeC& entry = entries_.AddNew();
    entry.name = name;
    entry.description = description;
    entry.count = count;
    entry.unquoted = unquoted;
    entry.kind = PaperConsumptionTypeC::Insertion;
}

void PaperConsumptionReportC::addEnvelope(StringC const& name, StringC const& description)
{
    PaperConsumptionTypeC* entry = lastOf(PaperConsumptionTypeC::Envelope, nullptr, nullptr, false);
    if (entry == nullptr) {
        entry = &entries_.AddNew();
        entry->kind = PaperConsumptionTypeC::Envelope;
    }
    entry->name = name;
    entry->description = description;
    entry->count = 1;
}

StringC PaperConsumptionReportC::toString() const
{
    StringC out;
    for (int i = 0; i < entries_.count(); ++i) {
        PaperConsumptionTypeC const& entry = entries_[i];
        if (entry.count <= 0)
            continue;
        separate(out);
        out += StringC(entry.count, 10);
        out += kindLetter(entry);
        if (entry.name.is_used())
            out += bracketed(entry.name, entry.description, entry.unquoted);
    }
    return out;
}

void FinishingConsumptionReportC::add(StringC const& name, StringC const& description, int count)
{
    for (int i = entries_.count() - 1; i >= 0; --i)
        if (entries_[i].name == name) {
            ++entries_[i].count;
            return;
        }
    Entry& entry = entries_.AddNew();
    entry.name = name;
    entry.description = description;
    entry.count = count;
}

StringC FinishingConsumptionReportC::toString() const
{
    StringC out;
    for (int i = 0; i < entries_.count(); ++i) {
        Entry const& entry = entries_[i];
        if (entry.count <= 0)
            continue;
        separate(out);
        out += StringC(entry.count, 10);
        if (entry.name.is_used()) {
            out += u'F';
            out += bracketed(entry.name, entry.description, false);
        }
    }
    return out;
}

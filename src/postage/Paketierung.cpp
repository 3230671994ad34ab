// The packing tree itself: its counts, its weight, the stacking of its pallets and its blocks in
// the accounting store.
#include "postage/Paketierung.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "postage/PalettenStellplaetze.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

namespace {

const char16_t kObjectName[] = u"Paketierung";

// Nesting deeper than pallet, container and bundle below a few grouping levels is no packing the
// presorting makes; a damaged store must not recurse until the stack runs out.
constexpr int kMaxLevels = 16;

// Below this a weight counts as not known.
constexpr float kKnownWeight = 0.001f;

int clampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Whole grams as an integer, other weights with nine significant digits, which any float keeps
// through the reader's conversion to double; never in a locale's form.
StringC storeWeight(float grams)
{
    char text[64];
    const double value = grams;
    const std::to_chars_result written =
        std::floor(value) == value
            ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0)
            : std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    return StringC(std::string(text, written.ptr));
}

int kindOf(const StringC& value, int current)
{
    if (value == u"PALETTE")
        return Paketierung::kPalette;
    if (value == u"BEHAELTER")
        return Paketierung::kBehaelter;
    if (value == u"BUND")
        return Paketierung::kBund;
    return current;
}

const char16_t* kindKeyword(int kind)
{
    switch (kind) {
    case Paketierung::kPalette:
        return u"PALETTE";
    case Paketierung::kBehaelter:
        return u"BEHAELTER";
    case Paketierung::kBund:
        return u"BUND";
    default:
        return nullptr;
    }
}

bool opensBlock(const postage::KeywordAndRest& entry)
{
    return (entry.keyword == u"PAKETIERUNG" || entry.keyword == u"PACKETIERUNG") && entry.rest == u"{";
}

void writeValue(std::ostream& out, const StringC& indent, const char16_t* key, const StringC& value)
{
    postage::writeStoreLine(out, indent, StringC(key) + StringC(u" ") + value);
}

} // namespace

std::unique_ptr<PaketierungsBaumC> NewPaketierungsBaum()
{
    return std::make_unique<Paketierung>();
}

const Paketierung& Paketierung::von(const Versandplan& plan)
{
    static const Paketierung empty;
    const auto* root = dynamic_cast<const Paketierung*>(plan.Paketierung.get());
    return root != nullptr ? *root : empty;
}

// --- counting ---

int Paketierung::getAnzahlPaletten(int level) const
{
    if (Art == kPalette)
        return passt(level) ? 1 : 0;
    long long count = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        count += Kinder[i].getAnzahlPaletten(level);
    return clampToInt(count);
}

int Paketierung::getAnzahlBehaelter(int level) const
{
    if (Art == kBehaelter)
        return passt(level) ? 1 : 0;
    long long count = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        count += Kinder[i].getAnzahlBehaelter(level);
    return clampToInt(count);
}

int Paketierung::getAnzahlBunde(int level) const
{
    if (Art == kBund)
        return passt(level) ? 1 : 0;
    long long count = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        count += Kinder[i].getAnzahlBunde(level);
    return clampToInt(count);
}

int Paketierung::getAnzahlSendungen() const
{
    if (Kinder.count() == 0)
        return eigeneSendungen();
    long long count = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        count += Kinder[i].getAnzahlSendungen();
    return clampToInt(count);
}

int Paketierung::getAnzahlSendungenBehaelter(int level) const
{
    if (Art == kBehaelter)
        return passt(level) ? eigeneSendungen() : 0;
    long long count = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        count += Kinder[i].getAnzahlSendungenBehaelter(level);
    return clampToInt(count);
}

int Paketierung::getAnzahlSendungenBunde(int level) const
{
    if (Art == kBund)
        return passt(level) ? eigeneSendungen() : 0;
    long long count = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        count += Kinder[i].getAnzahlSendungenBunde(level);
    return clampToInt(count);
}

int Paketierung::getAnzahlSendungenPaletten(int level) const
{
    if (Art == kPalette)
        return passt(level) ? sendungenAufPalette() : 0;
    long long count = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        count += Kinder[i].getAnzahlSendungenPaletten(level);
    return clampToInt(count);
}

// A container counts its own range and the bundles in it; another unit counts the containers and
// bundles below it (a bundle its own range instead of bundles in it); a loose leaf counts only as a
// bundle.
int Paketierung::sendungenAufPalette() const
{
    long long count = 0;
    for (int i = 0; i < Kinder.count(); ++i) {
        const Paketierung& unit = Kinder[i];
        if (unit.Art == kBehaelter) {
            count += unit.eigeneSendungen();
            for (int j = 0; j < unit.Kinder.count(); ++j)
                count += unit.Kinder[j].getAnzahlSendungenBunde(kJedeGenauigkeit);
        } else if (unit.Kinder.count() > 0) {
            for (int j = 0; j < unit.Kinder.count(); ++j)
                count += unit.Kinder[j].getAnzahlSendungenBehaelter(kJedeGenauigkeit);
            if (unit.Art == kBund)
                count += unit.eigeneSendungen();
            else
                for (int j = 0; j < unit.Kinder.count(); ++j)
                    count += unit.Kinder[j].getAnzahlSendungenBunde(kJedeGenauigkeit);
        } else if (unit.Art == kBund) {
            count += unit.eigeneSendungen();
        }
    }
    return clampToInt(count);
}

int Paketierung::eigeneSendungen() const
{
    return clampToInt(static_cast<long long>(Bis) - Von + 1);
}

float Paketierung::getGesamtgewicht() const
{
    if (Gewicht > kKnownWeight)
        return Gewicht;
    float weight = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        weight += Kinder[i].getGesamtgewicht();
    return weight;
}

// --- stacking ---

int Paketierung::getAnzahlStellplaetze() const
{
    PalettenStellplaetze singles;
    PalettenStellplaetze stacks;
    return bildeStapel(singles, stacks);
}

int Paketierung::bildeStapel(PalettenStellplaetze& singles, PalettenStellplaetze& stacks) const
{
    constexpr int kOwnPlace = 0;
    constexpr int kCarrier = 1;
    constexpr int kStackable = 2;
    PalettenStaple loose;
    for (int i = 0; i < Kinder.count(); ++i) {
        const Paketierung& pallet = Kinder[i];
        if (pallet.Art != kPalette)
            continue;
        if (pallet.IstStapelbar == kOwnPlace)
            singles.AddNew().Add(pallet.ID, pallet.Hoehe);
        else if (pallet.IstStapelbar == kCarrier)
            stacks.AddNew().Add(pallet.ID, pallet.Hoehe);
        else if (pallet.IstStapelbar == kStackable)
            loose.Add(pallet.ID, pallet.Hoehe);
    }
    stacks.zusammenstellen(loose);
    return singles.count() + stacks.count();
}

// --- the store ---

void Paketierung::ReadPaketierung(LineReaderC& reader)
{
    readBlock(reader, 1);
}

void Paketierung::readBlock(LineReaderC& reader, int depth)
{
    Paketierung& node = Kinder.AddNew();
    StringC line;
    while (postage::nextStoreLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const StringC& key = entry.keyword;
        const StringC& value = entry.rest;
        if (key == u"ART")
            node.Art = kindOf(value, node.Art);
        else if (key == u"GENAUIGKEIT")
            node.Genauigkeit = value.to_int();
        else if (key == u"EINTEILUNG")
            node.Einteilung = value;
        else if (key == u"GEWICHT")
            node.Gewicht = value.to_float();
        else if (key == u"HOEHE")
            node.Hoehe = value.to_int();
        else if (key == u"ISTSTAPELBAR")
            node.IstStapelbar = value.to_int();
        else if (key == u"ID")
            node.ID = value;
        else if (key == u"VON")
            node.Von = value.to_int();
        else if (key == u"BIS")
            node.Bis = value.to_int() > 0 ? value.to_int() : -1;
        else if (opensBlock(entry) && depth < kMaxLevels)
            node.readBlock(reader, depth + 1);
        else
            postage::refuseStoreLine(kObjectName);
    }
}

void Paketierung::WritePaketierung(std::ostream& out, const StringC& indent) const
{
    if (Art != kKeine) {
        if (const char16_t* kind = kindKeyword(Art))
            writeValue(out, indent, u"ART", StringC(kind));
        if (Genauigkeit > 0)
            writeValue(out, indent, u"GENAUIGKEIT", StringC(Genauigkeit, 10));
        if (Einteilung.is_used())
            writeValue(out, indent, u"EINTEILUNG", Einteilung);
        if (Gewicht > 0)
            writeValue(out, indent, u"GEWICHT", storeWeight(Gewicht));
        if (Hoehe > 0)
            writeValue(out, indent, u"HOEHE", StringC(Hoehe, 10));
        if (IstStapelbar > 0)
            writeValue(out, indent, u"ISTSTAPELBAR", StringC(IstStapelbar, 10));
        if (ID.is_used())
            writeValue(out, indent, u"ID", ID);
        if (Von != 0)
            writeValue(out, indent, u"VON", StringC(Von, 10));
        if (Bis > 0)
            writeValue(out, indent, u"BIS", StringC(Bis, 10));
    }
    const StringC inner = indent + StringC(u" ");
    for (int i = 0; i < Kinder.count(); ++i) {
        postage::writeStoreLine(out, indent, StringC(u"PAKETIERUNG {"));
        Kinder[i].WritePaketierung(out, inner);
        postage::writeStoreLine(out, indent, StringC(u"}"));
    }
}

// --- the tree as the shipment plan keeps it ---

std::unique_ptr<PaketierungsBaumC> Paketierung::clone() const
{
    return std::make_unique<Paketierung>(*this);
}

void Paketierung::readChild(LineReaderC& reader)
{
    ReadPaketierung(reader);
}

void Paketierung::write(std::ostream& out, const StringC& indent) const
{
    WritePaketierung(out, indent);
}

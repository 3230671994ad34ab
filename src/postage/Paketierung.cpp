// The packing tree itself: its counts, its weight, the stacking of its pallets and its blocks in
// the accounting store.
#include "postage/Paketierung.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include "core/BytestringC.h"
#include "core/LineReaderC.h"
#include "postage/PalettenStellplaetze.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

namespace {

// Handed to both refusals in readBlock, so a rejected line is reported under this object name.
const char16_t kObjectName[] = u"Paketierung";

// Nesting deeper than pallet, container and bundle below a few grouping levels is no packing the
// presorting makes; a damaged store must not recurse until the stack runs out.
constexpr int kMaxLevels = 16;

// Below this a weight counts as not known.
constexpr float kKnownWeight = 0.001f;

// The counts add up in long long and come back through here, so a sum beyond the int range sticks
// at INT_MAX or INT_MIN instead of wrapping round.
int clampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Whole grams as an integer, other weights with nine significant digits, which any float keeps
// through the reader's conversion to double; never in a locale's form.
StringC storeWeight(float grams)
{
    // The longest whole float has 39 digits, so 64 characters hold it in fixed form.
    char text[64];
    const double value = grams;
    // A whole 1250 becomes "1250" without an exponent; 12.5 takes the second branch and becomes
    // "12.5".
    const std::to_chars_result written =
        std::floor(value) == value
            ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0)
            : std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    return StringC(std::string(text, written.ptr));
}

// The keywords of a block's lines.
enum class Key { Art, Genauigkeit, Einteilung, Gewicht, Hoehe, IstStapelbar, Id, Von, Bis, Block, Unknown };

struct KeyName
{
    std::u16string_view name;
    Key key;
};

// Searched from the top by keyOf. Both spellings of the block keyword lead to the same key, while
// writeLines writes only PAKETIERUNG.
constexpr KeyName kKeys[] = {
    {u"ART", Key::Art},
    {u"GENAUIGKEIT", Key::Genauigkeit},
    {u"EINTEILUNG", Key::Einteilung},
    {u"GEWICHT", Key::Gewicht},
    {u"HOEHE", Key::Hoehe},
    {u"ISTSTAPELBAR", Key::IstStapelbar},
    {u"ID", Key::Id},
    {u"VON", Key::Von},
    {u"BIS", Key::Bis},
    {u"PAKETIERUNG", Key::Block},
    {u"PACKETIERUNG", Key::Block}, // the spelling of older stores
};

// Whether the word is the (upper-case) keyword once upper-cased as the store reads its lines; the
// line itself is not copied for it, a store holds many thousands of them.
bool sameUpperCased(std::u16string_view word, std::u16string_view keyword)
{
    // Units are upper-cased one for one, so unequal lengths can never match, and the loop below
    // may index both views with the same i.
    if (word.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (StringC::to_upper(word[i]) != keyword[i])
            return false;
    return true;
}

// A word that is not in the table gives Unknown, which readBlock refuses.
Key keyOf(std::u16string_view word)
{
    for (const KeyName& entry : kKeys)
        if (sameUpperCased(word, entry.name))
            return entry.key;
    return Key::Unknown;
}

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\f' || unit == u'\r';
}

// Returns a view into the same text, not a copy; it is valid only as long as that text. A text of
// nothing but blanks comes back empty.
std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// An unrecognised kind leaves the current one in place, whereas an unrecognised keyword makes
// readBlock refuse the line.
int kindOf(std::u16string_view value, int current)
{
    if (sameUpperCased(value, u"PALETTE"))
        return Paketierung::kPalette;
    if (sameUpperCased(value, u"BEHAELTER"))
        return Paketierung::kBehaelter;
    if (sameUpperCased(value, u"BUND"))
        return Paketierung::kBund;
    return current;
}

// Null for kKeine and for any number outside the three kinds; writeLines then leaves out the ART
// line.
const char* kindKeyword(int kind)
{
    switch (kind) {
    case Paketierung::kPalette:
        return "PALETTE";
    case Paketierung::kBehaelter:
        return "BEHAELTER";
    case Paketierung::kBund:
        return "BUND";
    default:
        return nullptr;
    }
}

// The lines of a tree, gathered in UTF-8 and written at once.
class BlockLines
{
  public:
    // Keeps a reference to the caller's string, which must outlive this object. Each writeLines
    // call makes its own BlockLines over the same string, so lines stand in the order of the
    // calls.
    explicit BlockLines(std::string& out) : out_(out) {}

    void text(const std::string& indent, const char* key, const StringC& value)
    {
        // Values come from document data: a line feed in one would start a line of its own.
        const BytestringC bytes = postage::withoutControlCharacters(value).to_UTF8();
        begin(indent, key).append(bytes.c_str(), static_cast<std::size_t>(bytes.length())).push_back('\n');
    }
    void number(const std::string& indent, const char* key, int value)
    {
        char digits[16];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
        begin(indent, key).append(digits, written.ptr).push_back('\n');
    }
    void weight(const std::string& indent, float grams)
    {
        const BytestringC bytes = storeWeight(grams).to_UTF8();
        begin(indent, "GEWICHT")
            .append(bytes.c_str(), static_cast<std::size_t>(bytes.length()))
            .push_back('\n');
    }
    void line(const std::string& indent, const char* text)
    {
        out_.append(indent).append(text).push_back('\n');
    }

  private:
    std::string& begin(const std::string& indent, const char* key)
    {
        return out_.append(indent).append(key).append(" ");
    }

    std::string& out_;
};

} // namespace

std::unique_ptr<PaketierungsBaumC> NewPaketierungsBaum()
{
    return std::make_unique<Paketierung>();
}

// A plan without a tree, or with a tree of another type, yields one shared empty node, so callers
// need no null test. A reference to a real root is valid only while the plan keeps that tree.
const Paketierung& Paketierung::von(const Versandplan& plan)
{
    static const Paketierung empty;
    const auto* root = dynamic_cast<const Paketierung*>(plan.Paketierung.get());
    return root != nullptr ? *root : empty;
}

// --- counting ---

int Paketierung::summeDerKinder(int (Paketierung::*count)(int) const, int level) const
{
    // Each child's result is already clamped to int; adding in long long keeps the sum itself from
    // overflowing.
    long long sum = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        sum += (Kinder[i].*count)(level);
    return clampToInt(sum);
}

// A pallet ends the descent even when its accuracy does not match: at level 2 a pallet of accuracy
// 1 gives 0, whatever lies on it. The container and bundle counts stop in the same way.
int Paketierung::getAnzahlPaletten(int level) const
{
    if (Art == kPalette)
        return passt(level) ? 1 : 0;
    return summeDerKinder(&Paketierung::getAnzahlPaletten, level);
}

int Paketierung::getAnzahlBehaelter(int level) const
{
    if (Art == kBehaelter)
        return passt(level) ? 1 : 0;
    return summeDerKinder(&Paketierung::getAnzahlBehaelter, level);
}

int Paketierung::getAnzahlBunde(int level) const
{
    if (Art == kBund)
        return passt(level) ? 1 : 0;
    return summeDerKinder(&Paketierung::getAnzahlBunde, level);
}

// Only leaves contribute their range; Von and Bis of a node with children are ignored here. An
// empty root has the defaults 0 and -1 and so gives -1 - 0 + 1 = 0.
int Paketierung::getAnzahlSendungen() const
{
    if (Kinder.count() == 0)
        return eigeneSendungen();
    long long count = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        count += Kinder[i].getAnzahlSendungen();
    return clampToInt(count);
}

// Takes the container's own range even when bundles lie in it, unlike getAnzahlSendungen, which
// would go down to the leaves.
int Paketierung::getAnzahlSendungenBehaelter(int level) const
{
    if (Art == kBehaelter)
        return passt(level) ? eigeneSendungen() : 0;
    return summeDerKinder(&Paketierung::getAnzahlSendungenBehaelter, level);
}

int Paketierung::getAnzahlSendungenBunde(int level) const
{
    if (Art == kBund)
        return passt(level) ? eigeneSendungen() : 0;
    return summeDerKinder(&Paketierung::getAnzahlSendungenBunde, level);
}

// The level selects pallets only; sendungenAufPalette then counts the units on a chosen pallet
// whatever their accuracy.
int Paketierung::getAnzahlSendungenPaletten(int level) const
{
    if (Art == kPalette)
        return passt(level) ? sendungenAufPalette() : 0;
    return summeDerKinder(&Paketierung::getAnzahlSendungenPaletten, level);
}

// A container counts its own range and the bundles in it; another unit counts the containers and
// bundles below it (a bundle its own range instead of bundles in it); a loose leaf counts only as a
// bundle.
int Paketierung::sendungenAufPalette() const
{
    // A pallet with one container numbered 1 to 100, in which a bundle numbered 101 to 150 lies,
    // gives 100 + 50 = 150.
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
            // A bundle with children adds its own range in place of the bundles below it, but the
            // containers below it were already added by the loop above.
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

// Both ends belong to the range: 5 to 8 is 4 shipments. Bis is widened first, so neither the
// subtraction nor the + 1 can overflow an int.
int Paketierung::eigeneSendungen() const
{
    return clampToInt(static_cast<long long>(Bis) - Von + 1);
}

float Paketierung::getGesamtgewicht() const
{
    // A known gross weight already includes the contents, so the children are not added to it.
    // They are asked only when it is missing: a root without a weight over pallets of 250000 and
    // 180000 g gives 430000 g, and a tree with no known weight gives 0.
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
    // Only the number of places is wanted here; the two lists are dropped on return.
    PalettenStellplaetze singles;
    PalettenStellplaetze stacks;
    return bildeStapel(singles, stacks);
}

// Looks at direct children only; pallets deeper in the tree get no place here. Both lists should
// come in empty, because the result counts everything they hold at the end.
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
    // Stackable pallets are held back until every carrier has its entry in stacks, so the order of
    // the children does not decide which carriers are there to be used.
    stacks.zusammenstellen(loose);
    // Each entry is one floor place however many pallets stand in it.
    return singles.count() + stacks.count();
}

// --- the store ---

void Paketierung::ReadPaketierung(LineReaderC& reader)
{
    // The outermost block has depth 1; readBlock counts on from there up to kMaxLevels.
    readBlock(reader, 1);
}

// Expects the opening line to have been read already and consumes the closing one. Nested blocks
// recurse on the new node, so the indentation of the store plays no part in the nesting.
void Paketierung::readBlock(LineReaderC& reader, int depth)
{
    // The reference stays good while the block is read: nested blocks are added to the list of
    // node, not to the list that holds node.
    Paketierung& node = Kinder.AddNew();
    StringC value;
    while (!reader.eof()) {
        const StringC& line = reader.read_line();
        if (line.is_null())
            continue;
        if (postage::closesObject(line))
            return;
        // text and rest are views into the line just read, so they are used before a nested block
        // reads further; value holds the copy for the conversions.
        const std::u16string_view text = trimmed(line.view());
        // Only a space ends the keyword. From "ID  P12" come the keyword ID and, after trimming,
        // the value P12.
        const std::size_t blank = text.find(u' ');
        const Key key = keyOf(text.substr(0, blank));
        // A keyword alone has an empty value. Without this case npos + 1 would wrap to 0 and the
        // keyword itself would be taken as the value.
        const std::u16string_view rest =
            blank == std::u16string_view::npos ? std::u16string_view() : trimmed(text.substr(blank + 1));
        value.assign(rest.data(), static_cast<int>(rest.size()));
        switch (key) {
        case Key::Art:
            node.Art = kindOf(rest, node.Art);
            break;
        case Key::Genauigkeit:
            node.Genauigkeit = value.to_int();
            break;
        case Key::Einteilung:
            node.Einteilung = value.to_upper();
            break;
        case Key::Gewicht:
            node.Gewicht = value.to_float();
            break;
        case Key::Hoehe:
            node.Hoehe = value.to_int();
            break;
        case Key::IstStapelbar:
            node.IstStapelbar = value.to_int();
            break;
        case Key::Id:
            node.ID = value.to_upper();
            break;
        case Key::Von:
            node.Von = value.to_int();
            break;
        case Key::Bis:
            // Zero and negative ends become -1, the value of an unset range. Kept as 0 with Von 0,
            // the node would count 0 - 0 + 1 = 1 shipment instead of none.
            node.Bis = value.to_int() > 0 ? value.to_int() : -1;
            break;
        case Key::Block:
            // Nothing but the brace may follow the keyword. The test stands before the recursion,
            // so a block at depth 16 may hold no further block.
            if (rest != u"{" || depth >= kMaxLevels)
                postage::refuseStoreLine(kObjectName);
            node.readBlock(reader, depth + 1);
            break;
        case Key::Unknown:
            postage::refuseStoreLine(kObjectName);
        }
    }
}

void Paketierung::WritePaketierung(std::ostream& out, const StringC& indent) const
{
    std::string lines;
    const BytestringC bytes = postage::withoutControlCharacters(indent).to_UTF8();
    writeLines(lines, std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length())));
    out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
}

// A field is written only when it differs from its unset value. Leaving it out loses nothing,
// since readBlock starts from a new node with those same defaults.
void Paketierung::writeLines(std::string& out, const std::string& indent) const
{
    BlockLines lines(out);
    if (Art != kKeine) {
        if (const char* kind = kindKeyword(Art))
            lines.text(indent, "ART", StringC(kind));
        if (Genauigkeit > 0)
            lines.number(indent, "GENAUIGKEIT", Genauigkeit);
        if (Einteilung.is_used())
            lines.text(indent, "EINTEILUNG", Einteilung);
        if (Gewicht > 0)
            lines.weight(indent, Gewicht);
        if (Hoehe > 0)
            lines.number(indent, "HOEHE", Hoehe);
        if (IstStapelbar > 0)
            lines.number(indent, "ISTSTAPELBAR", IstStapelbar);
        if (ID.is_used())
            lines.text(indent, "ID", ID);
        // Tested against 0 and not for being positive, so a negative start is written too, while
        // Bis is left out unless it is positive, to match how it is read.
        if (Von != 0)
            lines.number(indent, "VON", Von);
        if (Bis > 0)
            lines.number(indent, "BIS", Bis);
    }
    if (Kinder.count() == 0)
        return;
    // One more blank for each level is for human readers; readBlock trims it away.
    const std::string inner = indent + " ";
    for (int i = 0; i < Kinder.count(); ++i) {
        lines.line(indent, "PAKETIERUNG {");
        // The child appends to the same string between its opening and closing line, which keeps
        // the braces paired at any depth.
        Kinder[i].writeLines(out, inner);
        lines.line(indent, "}");
    }
}

// --- the tree as the shipment plan keeps it ---

std::unique_ptr<PaketierungsBaumC> Paketierung::clone() const
{
    // Uses the implicit copy constructor, so a field added to the class is carried over without a
    // change here.
    return std::make_unique<Paketierung>(*this);
}

// Each call adds one more child, so several blocks of a plan gather under the same root.
void Paketierung::readChild(LineReaderC& reader)
{
    ReadPaketierung(reader);
}

void Paketierung::write(std::ostream& out, const StringC& indent) const
{
    WritePaketierung(out, indent);
}

// The presorting tree: grouping, containers, pallets, distribution into physical units, numbering
// and the value of the discounts. See SendungenSortierung.h.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "postage/ProductFamilySettings.h"
#include "postage/SendungenSortierung.h"
#include "postage/dp_InfoPostVorsortierungErgebniseC.h"

namespace {

// A discount at or below this is none.
constexpr float kKeinRabatt = 0.0001f;

// An empty code matches nothing, not even another empty one. When zones are wanted, setLZ
// therefore appends a new zone for each document without a postcode.
bool isLZgleich(const StringC& a, const StringC& b)
{
    return a.length() >= 1 && b.length() >= 1 && a[0] == b[0];
}

bool isLRgleich(const StringC& a, const StringC& b)
{
    return a.length() >= 2 && b.length() >= 2 && a[0] == b[0] && a[1] == b[1];
}

// A text shorter than `length` comes back whole: for two characters "80331" gives "80", while "8"
// stays "8".
StringC prefix(const StringC& text, int length)
{
    StringC result;
    result.substring(text, 0, std::min(length, text.length()));
    return result;
}

// Grouping's look-up of a child by type and code. A child's key is its type and its code, the
// code being as much of a postcode as `matches` reads, so a child that matches a code always has
// that code's key; and a second child of one key is only made when the first matches nothing, so
// of the children of one key the newest is the only one to try.
//
// While every child came through grouping (their number is the number grouping made), what the node
// knows is the whole truth. Sorted documents come in rising order of their codes: then a code above
// the newest child's is new, and no map is kept. The first code out of order builds the map of every
// child's key. A node whose children changed otherwise, or a copied tree, walks them.
int compareKeys(int type, const StringC& code, const SendungenSortierung& child)
{
    // The type decides first and the code only among equal types, the same order that operator<
    // gives two nodes.
    if (type != child.Typ)
        return type < child.Typ ? -1 : 1;
    return code.view().compare(child.Einteilung.view());
}

std::u16string keyOf(int type, const StringC& code)
{
    // The type fills exactly one character, so type 3 with code "8" gives "38" and cannot run into
    // the key of another type.
    std::u16string key(1, static_cast<char16_t>(u'0' + type));
    key.append(code.view());
    return key;
}

void mapEveryChild(SendungenSortierung& node, SendungenSortierung::ChildIndex& known)
{
    // Later positions overwrite earlier ones of the same key, which leaves the newest child in the
    // map. From here on childFor has to enter the children it appends.
    known.rising = false;
    for (int i = 0; i < node.Kinder.count(); ++i)
        known.positions[keyOf(node.Kinder[i].Typ, node.Kinder[i].Einteilung)] = i;
}

template <class Matches>
SendungenSortierung* knownChild(SendungenSortierung& node, SendungenSortierung::ChildIndex& known, int type,
                                const StringC& code, Matches matches)
{
    // Needs at least one child, which childFor checks before the call. With zones "1" and "3"
    // present, "5" is new at once, while "2" builds the map and is then missed there.
    if (known.rising) {
        // A code above the newest child's sits above every child's.
        if (compareKeys(type, code, node.Kinder[node.Kinder.count() - 1]) > 0)
            return nullptr;
        mapEveryChild(node, known);
    }
    auto const found = known.positions.find(keyOf(type, code));
    if (found == known.positions.end())
        return nullptr;
    SendungenSortierung& child = node.Kinder[found->second];
    // The key alone is not enough: two empty codes share one, yet isLZgleich rejects them, and the
    // caller then has to append.
    return child.Typ == type && matches(child.Einteilung) ? &child : nullptr;
}

template <class Matches>
SendungenSortierung* walkedChild(SendungenSortierung& node, int type, Matches matches)
{
    // Backwards, so that of several matching children the newest wins, as it does in the map.
    for (int i = node.Kinder.count() - 1; i >= 0; --i)
        if (node.Kinder[i].Typ == type && matches(node.Kinder[i].Einteilung))
            return &node.Kinder[i];
    return nullptr;
}

// The child of that type whose code matches, appended with `code` when there is none.
template <class Matches>
SendungenSortierung& childFor(SendungenSortierung& node, SendungenSortierung::ChildIndex& known, int type,
                              const StringC& code, Matches matches)
{
    // `covered` is the number of children the index knows. A difference from the real count shows
    // that it no longer describes the node, and a stored position could then lead to the wrong
    // child. As -1 equals no count, the walk is used from then on.
    int const children = node.Kinder.count();
    if (children == 0)
        known = SendungenSortierung::ChildIndex();
    else if (known.covered != children)
        known.covered = -1; // lost for good: only an emptied node is known again
    bool const complete = known.covered == children;
    if (children > 0) {
        // Sorted documents nearly always belong to the newest child.
        SendungenSortierung& newest = node.Kinder[children - 1];
        if (newest.Typ == type && matches(newest.Einteilung))
            return newest;
        if (SendungenSortierung* child =
                complete ? knownChild(node, known, type, code, matches) : walkedChild(node, type, matches))
            return *child;
    }
    SendungenSortierung& child = node.Kinder.AddNew();
    child.Typ = type;
    child.Einteilung = code;
    if (complete) {
        // The number has to grow with the list, or the next call would take the index for
        // outdated. `children` was read before the append and is therefore the new child's
        // position.
        ++known.covered;
        if (!known.rising)
            known.positions[keyOf(type, code)] = children;
    }
    return child;
}

template <class T, class Less> bool isSorted(ListT<T> const& list, Less less)
{
    // Equal neighbours count as sorted. One linear pass spares a list that is already in order the
    // sort.
    for (int i = 1; i < list.count(); ++i)
        if (less(list[i], list[i - 1]))
            return false;
    return true;
}

// Moves the items from `first` on to the end of `target`, in order, without shifting the rest.
template <class T> void moveTail(ListT<T>& from, int first, ListT<T>& target)
{
    // `first` must lie between 0 and the count, since a negative difference would turn into an
    // enormous reserve. Taking from the end gives the reverse order, which the last loop turns
    // back: of A, B, C, D with `first` 2, D and C are taken, and C, D are appended.
    std::vector<std::unique_ptr<T>> moved;
    moved.reserve(static_cast<std::size_t>(from.count() - first));
    while (from.count() > first)
        moved.push_back(from.MoveAsPointer(from.count() - 1));
    // A region takes in the documents of its small postcodes one postcode after another: the room
    // doubles, so that the pointers are not copied anew for every postcode.
    int const needed = target.count() + static_cast<int>(moved.size());
    // With room for 100 and 98 held, 5 more items need 103 and get 200.
    if (needed > target.capacity())
        target.reserve(std::max(needed, 2 * target.capacity()));
    for (auto item = moved.rbegin(); item != moved.rend(); ++item)
        target.AddAsPointer(std::move(*item));
}

// Deletes the items `drop` picks, front to back, keeping the others in order. Removing them one at a
// time would shift every later item each time: a region drops most of its hundreds of postcodes.
template <class T, class Drop> void removeWhere(ListT<T>& list, Drop drop)
{
    // The list is emptied first and refilled with the kept items, so while `drop` runs it holds
    // neither the item in question nor those after it. `drop` must therefore leave the list alone;
    // the one in gibKleinePostleitzahlenAuf changes Sendungen, not Kinder.
    std::vector<std::unique_ptr<T>> items;
    items.reserve(static_cast<std::size_t>(list.count()));
    while (list.count() > 0)
        items.push_back(list.MoveAsPointer(list.count() - 1));
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        if (drop(**item))
            item->reset();
        else
            list.AddAsPointer(std::move(*item));
}

// The rate as the decimal it was written as, so that the value compares exactly.
DecimalFloat rate(float value)
{
    // std::to_chars writes the shortest text that reads back as the same float, so 0.03f becomes
    // "0.03" and not the longer binary value behind it. The text has no terminating zero, hence
    // the end pointer.
    char text[64];
    std::to_chars_result const written = std::to_chars(text, text + sizeof text, value);
    return DecimalFloat(StringC(std::string(text, written.ptr)));
}

DecimalFloat pieces(int count)
{
    return DecimalFloat(static_cast<long double>(count));
}

} // namespace

const char* SendungenSortierung::typName(int typ)
{
    static const char* const names[] = {
        "unknown",    "PLZ",        "LR",          "LZ", "PLZ_BEHAELTER", "LR_BEHAELTER", "0-9 BEHAELTER",
        "LR_PALETTE", "LZ_PALETTE", "0-9 PALETTE", "0-9"};
    // The type value is the index, so a new type needs its name at the same position. The range
    // check keeps other values off the array.
    return typ >= 0 && typ <= kWurzel ? names[typ] : "unknown";
}

// --- grouping ---

void SendungenSortierung::setLZ(const dp_SendungsVerweis& ref, bool lr, bool plz)
{
    // Each level either keeps the document or passes it one level down. With both flags "80331"
    // travels through zone "8" and region "80" to postcode "80331"; with plz alone it stays in the
    // zone, because setLR stops without lr.
    if (!lr && !plz) {
        Sendungen.Add(ref);
        return;
    }
    StringC const& code = ref.Sortiertext;
    childFor(*this, childIndex_, kLZ, prefix(code, 1), [&](const StringC& c) {
        return isLZgleich(c, code);
    }).setLR(ref, lr, plz);
}

void SendungenSortierung::setLR(const dp_SendungsVerweis& ref, bool lr, bool plz)
{
    if (!lr) {
        Sendungen.Add(ref);
        return;
    }
    StringC const& code = ref.Sortiertext;
    childFor(*this, childIndex_, kLR, prefix(code, 2), [&](const StringC& c) {
        return isLRgleich(c, code);
    }).setPLZ(ref, plz);
}

void SendungenSortierung::setPLZ(const dp_SendungsVerweis& ref, bool plz)
{
    if (!plz) {
        Sendungen.Add(ref);
        return;
    }
    StringC const& code = ref.Sortiertext;
    childFor(*this, childIndex_, kPLZ, code, [&](const StringC& c) { return c == code; }).Sendungen.Add(ref);
}

// --- moving ---

void SendungenSortierung::gibSendungen(SendungenSortierung& target)
{
    gibLetzteSendungen(target, Sendungen.count());
}

void SendungenSortierung::gibLetzteSendungen(SendungenSortierung& target, int count)
{
    // `count` must not exceed the documents held, or the move would start before the first one.
    // The documents land behind those of the target, which may need sorting afterwards.
    moveTail(Sendungen, Sendungen.count() - count, target.Sendungen);
}

void SendungenSortierung::gibKinder(SendungenSortierung& target)
{
    // Moves whole subtrees by pointer but leaves the node's own documents behind; a caller that
    // dissolves a node also needs gibSendungen.
    moveTail(Kinder, 0, target.Kinder);
}

void SendungenSortierung::sortiereSendungen()
{
    auto const less = [](const dp_SendungsVerweis& a, const dp_SendungsVerweis& b) { return a < b; };
    if (Sendungen.count() > 1 && !isSorted(Sendungen, less))
        Sendungen.quickAsc(0, Sendungen.count() - 1, true);
}

// --- containers ---

void SendungenSortierung::optimizeBehaelter(int minFill, int minLR, float discPLZ, float discLR)
{
    // Zones and regions have their own rules; other nodes, such as the root, pass the call on to
    // their children.
    if (Typ == kLZ)
        optimizeLZBehaelter(minFill, minLR, discPLZ, discLR);
    else if (Typ == kLR)
        optimizeLR(minFill, minLR, discPLZ, discLR);
    else
        for (int i = 0; i < Kinder.count(); ++i)
            Kinder[i].optimizeBehaelter(minFill, minLR, discPLZ, discLR);
}

void SendungenSortierung::optimizeLZBehaelter(int minFill, int minLR, float discPLZ, float discLR)
{
    for (int i = 0; i < Kinder.count(); ++i) {
        SendungenSortierung& region = Kinder[i];
        if (region.Typ != kLR)
            continue;
        // The region settles its postcode containers first; what is still loose afterwards decides
        // about a container of its own. With a region discount and a minLR of 100, 120 loose
        // documents get one, while 80 stay loose for the pallet step.
        region.optimizeBehaelter(minFill, minLR, discPLZ, discLR);
        int const own = region.Sendungen.count();
        // Testing `own` against 0 matters when minLR is 0: a region without loose documents would
        // otherwise get an empty container.
        if (own >= minLR && own > 0 && discLR > kKeinRabatt) {
            SendungenSortierung& container = region.Kinder.AddNew();
            container.Typ = kBehaelterLR;
            container.Einteilung = region.Einteilung;
            container.Mindestmenge = minLR;
            region.gibSendungen(container);
        }
    }
}

bool SendungenSortierung::hatRabatt(float rate)
{
    return !(rate < kKeinRabatt);
}

void SendungenSortierung::loeseKleinePostleitzahlenAuf(int minFill, float discPLZ)
{
    // The regions optimizeBehaelter reaches: a zone's regions, and below any other node every node.
    if (Typ == kLR) {
        // Documents can only arrive in this step, so a changed count is enough to tell that the
        // order may be broken.
        int const before = Sendungen.count();
        gibKleinePostleitzahlenAuf(minFill, discPLZ);
        if (Sendungen.count() != before)
            sortiereSendungen();
        return;
    }
    for (int i = 0; i < Kinder.count(); ++i)
        if (Typ != kLZ || Kinder[i].Typ == kLR)
            Kinder[i].loeseKleinePostleitzahlenAuf(minFill, discPLZ);
}

void SendungenSortierung::gibKleinePostleitzahlenAuf(int minFill, float discPLZ)
{
    removeWhere(Kinder, [&](SendungenSortierung& postcode) {
        // With a minFill of 10 a postcode of 9 documents is dissolved and one of 10 stays; without
        // a postcode discount the size no longer matters. The documents move out before
        // removeWhere deletes the node.
        bool const dissolve =
            postcode.Typ == kPLZ && (postcode.Sendungen.count() < minFill || discPLZ < kKeinRabatt);
        if (dissolve)
            postcode.gibSendungen(*this);
        return dissolve;
    });
}

void SendungenSortierung::optimizeLR(int minFill, int minLR, float discPLZ, float discLR)
{
    int const before = Sendungen.count();
    gibKleinePostleitzahlenAuf(minFill, discPLZ);
    int const remainder = Sendungen.count();
    int const all = getAnzahl();
    // Borrowing from the postcodes is considered when the loose documents fall short of minLR but
    // the region as a whole reaches it. With a minLR of 100, 60 loose documents and postcodes of
    // 200 and 45, 40 documents are missing.
    if (Kinder.count() > 0 && remainder > 0 && remainder < minLR && all >= minLR) {
        ListT<SendungsOpti> options(4);
        for (int i = 0; i < Kinder.count(); ++i) {
            SendungsOpti& option = options.AddNew();
            option.Index = i;
            option.Anzahl = Kinder[i].Sendungen.count();
            option.Mindestmenge = minFill;
        }
        int const reached = remainder + calcVector(minLR - remainder, 0, options, 0);
        double const filled =
            static_cast<double>(all - reached) * discPLZ + static_cast<double>(reached) * discLR;
        // Borrowed documents trade the postcode rate for the region rate, while the remainder
        // gains a rate. If 100 of the 305 documents are reached, rates of 0.05 and 0.03 give 205 *
        // 0.05 + 100 * 0.03 = 13.25 against 245 * 0.05 = 12.25. At a region rate of 0.01 the sum
        // is 11.25 and nothing moves.
        if (filled > static_cast<double>(all - remainder) * discPLZ) {
            // From the last option to the first, so that removing a child does not shift the
            // positions still to be handled.
            for (int k = options.count() - 1; k >= 0; --k) {
                SendungsOpti const& option = options[k];
                SendungenSortierung& postcode = Kinder[option.Index];
                // A postcode that gives everything is removed, since it would otherwise become an
                // empty container below. A partial amount comes off its end.
                if (option.Entnahme >= option.Anzahl) {
                    postcode.gibSendungen(*this);
                    Kinder.RemoveEntry(option.Index);
                } else if (option.Entnahme > 0) {
                    postcode.gibLetzteSendungen(*this, option.Entnahme);
                }
            }
        }
    }
    // Retyping has to wait until dissolving is done, because gibKleinePostleitzahlenAuf looks for
    // kPLZ. The Mindestmenge set here is read again by optimizeLZPalette for its sub-options.
    for (int i = 0; i < Kinder.count(); ++i)
        if (Kinder[i].Typ == kPLZ) {
            Kinder[i].Typ = kBehaelterPLZ;
            Kinder[i].Mindestmenge = minFill;
        }
    if (Sendungen.count() != before)
        sortiereSendungen();
}

// --- pallets ---

int SendungenSortierung::zonenRest() const
{
    // Counts the loose documents and the containers directly below, but no regions: 30 loose
    // documents, a postcode container of 40 and a region of 500 give 70.
    int rest = Sendungen.count();
    for (int i = 0; i < Kinder.count(); ++i)
        if (Kinder[i].Typ == kBehaelterPLZ || Kinder[i].Typ == kBehaelterLR)
            rest += Kinder[i].getAnzahl();
    return rest;
}

void SendungenSortierung::optimizePalette(int minPallet, float discLZ, float discLR)
{
    if (Typ == kLZ) {
        // The two rates change places in this call: optimizeLZPalette expects the region's first.
        optimizeLZPalette(minPallet, discLR, discLZ);
        return;
    }
    int const before = Sendungen.count();
    // The index advances only past children that stay. When a dissolved zone is removed, the next
    // child moves into its place; the containers and pallets added at the back are no zones and
    // are passed over.
    for (int i = 0; i < Kinder.count();) {
        if (Kinder[i].Typ != kLZ) {
            ++i;
            continue;
        }
        SendungenSortierung& zone = Kinder[i];
        zone.optimizePalette(minPallet, discLZ, discLR);
        // Region pallets move up beside the zone, so that it is left with its remainder when it
        // becomes a pallet or is dissolved.
        for (int k = 0; k < zone.Kinder.count();)
            if (zone.Kinder[k].Typ == kPaletteLR)
                Kinder.AddAsPointer(zone.Kinder.MoveAsPointer(k));
            else
                ++k;
        if (zone.zonenRest() >= minPallet && discLZ > kKeinRabatt) {
            zone.Typ = kPaletteLZ;
            zone.Mindestmenge = minPallet;
            // Loose documents need a container before the zone can be a pallet; beseitigenSortiert
            // would otherwise hand them up to the parent.
            if (zone.Sendungen.count() > 0) {
                SendungenSortierung& mixed = zone.Kinder.AddNew();
                mixed.Typ = kBehaelterGemischt;
                zone.gibSendungen(mixed);
            }
            ++i;
        } else {
            // Documents and containers have to leave before RemoveEntry destroys the zone. They
            // end up on the mixed pallet built below.
            zone.gibSendungen(*this);
            zone.gibKinder(*this);
            Kinder.RemoveEntry(i);
        }
    }
    if (Sendungen.count() != before)
        sortiereSendungen();
    if (Sendungen.count() > 0) {
        SendungenSortierung& mixed = Kinder.AddNew();
        mixed.Typ = kBehaelterGemischt;
        gibSendungen(mixed);
    }
    bool anyContainer = false;
    for (int i = 0; i < Kinder.count(); ++i)
        anyContainer = anyContainer || istBehaelter(Kinder[i].Typ);
    // Without this exit a tree made up of pallets alone would get an empty mixed pallet.
    if (!anyContainer)
        return;
    auto mixedPallet = std::make_unique<SendungenSortierung>();
    mixedPallet->Typ = kPaletteGemischt;
    for (int i = 0; i < Kinder.count();)
        if (istBehaelter(Kinder[i].Typ))
            mixedPallet->Kinder.AddAsPointer(Kinder.MoveAsPointer(i));
        else
            ++i;
    Kinder.AddAsPointer(std::move(mixedPallet));
}

void SendungenSortierung::optimizeLZPalette(int minPallet, float discLR, float discLZ)
{
    (void)discLZ;
    int const before = Sendungen.count();
    // What the child holds is appended behind the existing children, so `at` still names that
    // child when it is removed, and the positions before it stay right.
    auto dissolve = [&](int at) {
        Kinder[at].gibSendungen(*this);
        Kinder[at].gibKinder(*this);
        Kinder.RemoveEntry(at);
    };
    // With a minPallet of 200 a region of 180 documents is dissolved, and the next child takes its
    // place without a step of the index.
    for (int i = 0; i < Kinder.count();)
        if (Kinder[i].Typ == kLR && (Kinder[i].getAnzahl() < minPallet || discLR < kKeinRabatt))
            dissolve(i);
        else
            ++i;
    bool anyRegion = false;
    for (int i = 0; i < Kinder.count(); ++i)
        anyRegion = anyRegion || Kinder[i].Typ == kLR;
    // Measured after the small regions are gone, since their containers now belong to the zone's
    // remainder.
    int const remainder = zonenRest();
    int const all = getAnzahl();
    if (anyRegion && remainder > 0 && remainder < minPallet && all >= minPallet) {
        ListT<SendungsOpti> options(4);
        for (int i = 0; i < Kinder.count(); ++i) {
            if (Kinder[i].Typ != kLR)
                continue;
            SendungsOpti& option = options.AddNew();
            option.Index = i;
            option.Anzahl = Kinder[i].getAnzahl();
            option.Mindestmenge = minPallet;
            // Sub-options let a region hand over single containers or parts of them. Documents
            // lying loose in the region count in its Anzahl but have no sub-option.
            for (int k = 0; k < Kinder[i].Kinder.count(); ++k) {
                SendungsOpti& sub = option.Unteroptionen.AddNew();
                sub.Index = k;
                sub.Anzahl = Kinder[i].Kinder[k].getAnzahl();
                sub.Mindestmenge = Kinder[i].Kinder[k].Mindestmenge;
                sub.Teilbar = true;
            }
        }
        int const reached = remainder + calcVector(minPallet - remainder, 0, options, 0);
        double const filled =
            static_cast<double>(all - reached) * discLR + static_cast<double>(reached) * discLZ;
        // The swap has to pay here too: with a remainder of 150, one region of 400 and 200
        // reached, rates of 0.02 and 0.01 give 350 * 0.02 + 200 * 0.01 = 9, more than 400 * 0.02 =
        // 8.
        if (filled > static_cast<double>(all - remainder) * discLR) {
            for (int k = options.count() - 1; k >= 0; --k) {
                SendungsOpti const& option = options[k];
                if (option.Entnahme >= option.Anzahl) {
                    dissolve(option.Index);
                    continue;
                }
                if (option.Entnahme <= 0)
                    continue;
                SendungenSortierung& region = Kinder[option.Index];
                // Backwards, because moving a container out shifts those behind it.
                for (int s = option.Unteroptionen.count() - 1; s >= 0; --s) {
                    SendungsOpti const& sub = option.Unteroptionen[s];
                    if (sub.Entnahme >= sub.Anzahl) {
                        Kinder.AddAsPointer(region.Kinder.MoveAsPointer(sub.Index));
                    } else if (sub.Entnahme > 0) {
                        SendungenSortierung& container = region.Kinder[sub.Index];
                        // The split-off part takes over type, code and minimum, so that it is
                        // treated like the container it came from; that one keeps its front
                        // documents.
                        auto part = std::make_unique<SendungenSortierung>();
                        part->Typ = container.Typ;
                        part->Einteilung = container.Einteilung;
                        part->Mindestmenge = container.Mindestmenge;
                        container.gibLetzteSendungen(*part, sub.Entnahme);
                        Kinder.AddAsPointer(std::move(part));
                    }
                }
            }
        }
    }
    for (int i = 0; i < Kinder.count(); ++i)
        if (Kinder[i].Typ == kLR) {
            // optimizePalette looks for this type when it lifts the pallets out of the zone.
            Kinder[i].Typ = kPaletteLR;
            Kinder[i].Mindestmenge = minPallet;
        }
    if (Sendungen.count() != before)
        sortiereSendungen();
}

// --- cleaning, distribution, numbering ---

void SendungenSortierung::sort()
{
    // Works from the bottom up: when the children are put in order, their own subtrees already
    // are.
    sortiereSendungen();
    for (int i = 0; i < Kinder.count(); ++i)
        Kinder[i].sort();
    auto const less = [](const SendungenSortierung& a, const SendungenSortierung& b) { return a < b; };
    if (Kinder.count() > 1 && !isSorted(Kinder, less))
        Kinder.quickAsc(0, Kinder.count() - 1, true);
}

bool SendungenSortierung::beseitigen(bool root)
{
    // The result is true when no documents or subtrees had to move up, which lets
    // verteilenTeilbaum skip the cleaning further down.
    sort();
    return beseitigenSortiert(root);
}

bool SendungenSortierung::beseitigenSortiert(bool root)
{
    bool clean = true;
    // The children the node had when it was sorted are sorted with their subtrees, and cleaning a
    // sibling leaves them alone; the units a dissolved child hands up come behind them and are
    // sorted when their turn comes.
    int const sortedChildren = Kinder.count();
    // `visited` counts turns, not positions: `i` stands still when a child is removed, so it could
    // not tell the original children from those handed up.
    for (int i = 0, visited = 0; i < Kinder.count(); ++visited) {
        SendungenSortierung& child = Kinder[i];
        bool const childClean =
            visited < sortedChildren ? child.beseitigenSortiert(false) : child.beseitigen(false);
        // The child is already cleaned, so these documents may come from deeper down. They arrive
        // behind the node's own, which makes the node unclean.
        if (!istBehaelter(child.Typ) && child.Sendungen.count() > 0) {
            child.gibSendungen(*this);
            clean = false;
        }
        // The grouping levels disappear here, and containers and pallets remain. A level without
        // children or documents is dropped without making the result unclean.
        if (child.Typ == kPLZ || child.Typ == kLR || child.Typ == kLZ || child.Typ == kWurzel) {
            clean = clean && child.Kinder.count() == 0;
            child.gibKinder(*this);
            Kinder.RemoveEntry(i);
        } else {
            clean = clean && childClean;
            ++i;
        }
    }
    // Below the root the documents stay on the node until the caller's loop collects them.
    if (!root || Sendungen.count() == 0)
        return clean;
    // The leftovers are reported and then kept: they go to the first mixed container directly
    // below the root, or to a new one. The false result makes verteilenTeilbaum clean the children
    // again, which also sorts that container.
    SysLog.Error(StringC(u"Nach der Infopostoptimierung blieben unerwartet noch Einzelsendungen uebrig"),
                 StringC(), StringC(), StringC(), StringC());
    sortiereSendungen();
    for (int i = 0; i < Kinder.count(); ++i)
        if (Kinder[i].Typ == kBehaelterGemischt) {
            gibSendungen(Kinder[i]);
            return false;
        }
    SendungenSortierung& mixed = Kinder.AddNew();
    mixed.Typ = kBehaelterGemischt;
    gibSendungen(mixed);
    return false;
}

void SendungenSortierung::verteilen(float weight, const DialogPostBehaelter& container,
                                    const DialogPostPalette& pallet, int maxPerContainer, int minPallet)
{
    verteilenTeilbaum(weight, container, pallet, maxPerContainer, minPallet, /*cleaned=*/false);
}

void SendungenSortierung::verteilenTeilbaum(float weight, const DialogPostBehaelter& container,
                                            const DialogPostPalette& pallet, int maxPerContainer,
                                            int minPallet, bool cleaned)
{
    bool const root = Typ == kWurzel;
    // A subtree its parent's cleaning left sorted and clean would only be walked again for nothing:
    // every document of the tree compared with its neighbour once more at each level.
    bool const childrenClean = cleaned || beseitigen(root);
    // Children come first, so the containers on a pallet are split and weighed before the pallet
    // itself is measured at its parent.
    for (int i = 0; i < Kinder.count(); ++i)
        Kinder[i].verteilenTeilbaum(weight, container, pallet, maxPerContainer, minPallet, childrenClean);
    teileBehaelter(weight, container, maxPerContainer);
    teilePaletten(weight, container, pallet, minPallet);
    if (root) {
        // Numbers are given at the root, when no further unit will be split off.
        int counter = 0;
        benennen(counter);
    }
}

void SendungenSortierung::teileBehaelter(float weight, const DialogPostBehaelter& container,
                                         int maxPerContainer)
{
    // From the back, so that inserted parts are not visited again and lower positions stay valid.
    for (int i = Kinder.count() - 1; i >= 0; --i) {
        if (!istBehaelter(Kinder[i].Typ))
            continue;
        int const documents = Kinder[i].Sendungen.count();
        if (documents > maxPerContainer) {
            // maxPerContainer must be at least 1. The documents are spread evenly instead of
            // filling one container after another: 1000 at a maximum of 300 need 4 parts of 250,
            // cut at 750, 500 and 250, and 7 at a maximum of 5 become 4 and 3.
            int const parts = static_cast<int>(std::ceil(static_cast<float>(documents) / maxPerContainer));
            int const per = static_cast<int>(std::ceil(static_cast<float>(documents) / parts));
            SendungenSortierung& full = Kinder[i];
            // The parts are cut from the end, each placed right behind the full container, so that
            // they stand in document order.
            for (int from = (documents - 1) / per * per; from >= per; from -= per) {
                auto part = std::make_unique<SendungenSortierung>();
                part->Typ = full.Typ;
                part->Einteilung = full.Einteilung;
                moveTail(full.Sendungen, from, part->Sendungen);
                Kinder.AddAtAsPointer(std::move(part), i + 1);
            }
        }
    }
    for (int i = 0; i < Kinder.count(); ++i)
        if (istBehaelter(Kinder[i].Typ)) {
            Kinder[i].Mindestmenge = 0;
            // The container's own weight is scaled by 1000 to the unit of `weight`: 250 documents
            // of 20 in a container of 1.5 give 5000 + 1500 = 6500.
            Kinder[i].Gewicht = static_cast<float>(Kinder[i].Sendungen.count() * static_cast<double>(weight) +
                                                   1000.0 * container.Gewicht);
        }
}

void SendungenSortierung::teilePaletten(float weight, const DialogPostBehaelter& container,
                                        const DialogPostPalette& pallet, int minPallet)
{
    double const netCapacity = (pallet.HoechstBruttoGewicht - pallet.Gewicht) * 1000.0;
    int const containerCapacity =
        container.Hoehe < 156 ? pallet.MaximalAnzahlBehaelter1 : pallet.MaximalAnzahlBehaelter2;
    // Must not be 0, since it serves as divisor and modulus below.
    int const perLayer = pallet.AnzahlBehaelter12ProLage;
    auto net = [&](const SendungenSortierung& p) {
        double sum = 0;
        for (int k = 0; k < p.Kinder.count(); ++k)
            sum += p.Kinder[k].Sendungen.count() * static_cast<double>(weight);
        return sum;
    };
    auto fits = [&](const SendungenSortierung& p) {
        return net(p) <= netCapacity && p.Kinder.count() <= containerCapacity;
    };
    // A pallet that is split off goes right behind and has its turn next, where it can be split
    // again, so a very large one becomes a chain of pallets.
    for (int i = 0; i < Kinder.count(); ++i) {
        if (!istPalette(Kinder[i].Typ))
            continue;
        SendungenSortierung& first = Kinder[i];
        if (!fits(first) && first.Kinder.count() > 1) {
            // Fills from the front until weight or number runs out. With a net capacity of 500000
            // and containers of 200000 two are kept, because a third would make 600000.
            double load = 0;
            int keep = 0;
            while (keep < first.Kinder.count() && keep < containerCapacity) {
                double const next = load + first.Kinder[keep].Sendungen.count() * static_cast<double>(weight);
                if (next > netCapacity)
                    break;
                load = next;
                ++keep;
            }
            keep = std::max(keep, 1); // a pallet always carries its first container
            auto second = std::make_unique<SendungenSortierung>();
            second->Typ = first.Typ;
            second->Einteilung = first.Einteilung;
            // Taking from position `keep` again and again preserves the order of the containers on
            // the new pallet.
            while (first.Kinder.count() > keep)
                second->Kinder.AddAsPointer(first.Kinder.MoveAsPointer(keep));
            if (pallet.Stapeln && net(*second) < netCapacity) {
                // Balancing must leave both pallets loaded and the new one within its limits, or
                // two pallets could hand the same containers back and forth.
                int documents = second->getAnzahl();
                // Containers go from the end of the first pallet to the front of the second, which
                // keeps the order across both. With 8 per layer and 24 and 2 containers, six move
                // and leave 18 and 8, provided that this reaches minPallet and the limits hold.
                while ((documents < minPallet || second->Kinder.count() % perLayer != 0) &&
                       first.Kinder.count() >= second->Kinder.count() && first.Kinder.count() > 1) {
                    SendungenSortierung const& last = first.Kinder[first.Kinder.count() - 1];
                    double const added = last.Sendungen.count() * static_cast<double>(weight);
                    if (net(*second) + added > netCapacity || second->Kinder.count() + 1 > containerCapacity)
                        break;
                    documents += last.Sendungen.count();
                    second->Kinder.AddAtAsPointer(first.Kinder.MoveAsPointer(first.Kinder.count() - 1), 0);
                }
            }
            Kinder.AddAtAsPointer(std::move(second), i + 1);
        }
        SendungenSortierung& done = Kinder[i];
        done.Mindestmenge = 0;
        // The containers' Gewicht already includes their own weight; it was set when this pallet's
        // children went through teileBehaelter.
        double gross = 1000.0 * pallet.Gewicht;
        for (int k = 0; k < done.Kinder.count(); ++k)
            gross += done.Kinder[k].Gewicht;
        done.Gewicht = static_cast<float>(gross);
        int const containers = done.Kinder.count();
        // Rounds up: 26 containers at 8 per layer make 4 layers.
        int const layers = (containers + perLayer - 1) / perLayer;
        done.Hoehe = container.Hoehe * layers + pallet.Hoehe;
        done.IstStapelbar = 0;
        if (pallet.Stapeln && done.Gewicht <= 1000.0 * pallet.StapelbarBisGewicht &&
            done.Hoehe + container.Hoehe <= pallet.Nutzhoehe) {
            // A top layer that is full or lacks one or two containers gives 2: at 8 per layer 22,
            // 23 and 24 containers qualify, while 21 give 1.
            bool const fullLayers = containers % perLayer == 0 || (containers + 1) % perLayer == 0 ||
                                    (containers + 2) % perLayer == 0;
            done.IstStapelbar = fullLayers ? 2 : 1;
        }
    }
}

void SendungenSortierung::benennen(int& counter)
{
    // Containers share one counter through the whole tree, whereas pallets are counted per node.
    // Two pallets with 3 and 2 containers get the IDs 1 and 2, their containers 1 to 3 and 4 to 5.
    int pallets = 0;
    for (int i = 0; i < Kinder.count(); ++i) {
        SendungenSortierung& child = Kinder[i];
        if (istBehaelter(child.Typ))
            child.ID = StringC(std::to_string(++counter));
        else if (istPalette(child.Typ))
            child.ID = StringC(std::to_string(++pallets));
        child.benennen(counter);
    }
}

int SendungenSortierung::getAnzahl() const
{
    int total = Sendungen.count();
    for (int i = 0; i < Kinder.count(); ++i)
        total += Kinder[i].getAnzahl();
    return total;
}

bool SendungenSortierung::operator<(const SendungenSortierung& other) const
{
    if (Typ != other.Typ)
        return Typ < other.Typ;
    return Einteilung.view().compare(other.Einteilung.view()) < 0;
}

DecimalFloat SendungenSortierung::getRabatt(const DecimalFloat& price, float discLRContainer,
                                            float discPLZContainer, float discLRPallet, float discLZPallet,
                                            int topUp) const
{
    dp_InfoPostVorsortierungErgebniseC results;
    results.set(*this, discLRContainer, discPLZContainer, discLRPallet, discLZPallet);
    DecimalFloat value;
    float bestContainer = 0;
    float bestPallet = 0;
    for (int i = 0; i < results.count(); ++i) {
        dp_InfoPostVorsortierungErgebnisC const& entry = results[i];
        value += pieces(entry.Anzahl) * rate(entry.Rabattsatz) * price;
        // The best rates are kept apart because the topUp pieces earn one of each kind; a kind
        // without entries stays at 0.
        float& best = entry.Art == dp_InfoPostVorsortierungErgebnisC::kPaletten ? bestPallet : bestContainer;
        best = std::max(best, entry.Rabattsatz);
    }
    value += rate(0.01f) * pieces(topUp + getAnzahl()) * price;
    if (topUp > 0)
        value += pieces(topUp) * (rate(bestContainer) + rate(bestPallet)) * price;
    return value;
}

// --- the diagnostic dump ---

void SendungenSortierung::printOut(std::ostream& out, int depth) const
{
    std::string const indent(static_cast<std::size_t>(depth), ' ');
    out << indent << "Type: " << typName(Typ);
    if (Einteilung.is_used())
        out << " Einteilung: " << Einteilung.toStdUtf8String();
    out << " Insgesamtanzahl: " << getAnzahl();
    if (Mindestmenge > 0)
        out << " Mindestmenge: " << Mindestmenge;
    if (ID.is_used())
        out << " ID: " << ID.toStdUtf8String();
    out << '\n';
    // The first and last document give the true range only while Sendungen is sorted.
    if (Sendungen.count() > 0)
        out << indent << "Sendungen: " << Sendungen.count() << " Stueck "
            << " von PLZ " << Sendungen[0].Sortiertext.toStdUtf8String() << " bis PLZ "
            << Sendungen[Sendungen.count() - 1].Sortiertext.toStdUtf8String() << '\n';
    for (int i = 0; i < Kinder.count(); ++i)
        Kinder[i].printOut(out, depth + 1);
}

void SendungenSortierung::printOut(const StringC& path) const
{
    // An existing file is overwritten. If the file cannot be opened, the stream drops the output
    // without an exception or a message.
    std::ofstream out(LocalFileName(path), std::ios::binary | std::ios::trunc);
    printOut(out, 0);
}

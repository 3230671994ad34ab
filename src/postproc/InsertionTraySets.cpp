#include "postproc/InsertionTraySets.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/EventLogC.h"

INSS_MaterialTrayProductionDaySetC MTPD;

INSS_ExceptionC::INSS_ExceptionC(int code, StringC const& english, StringC const& german, StringC const& p1,
                                 StringC const& p2, StringC const& p3, StringC const& p4)
    : Code(code), English(EventLogC::substitute(english, p1, p2, p3, p4)),
      German(EventLogC::substitute(german, p1, p2, p3, p4))
{
}

namespace {

std::function<DateTimeC()>& clockSlot()
{
    static std::function<DateTimeC()> clock;
    return clock;
}

} // namespace

void INSS_setClock(std::function<DateTimeC()> clock)
{
    clockSlot() = std::move(clock);
}

DateTimeC INSS_now()
{
    if (clockSlot())
        return clockSlot()();
    DateTimeC now;
    now.Now();
    return now;
}

std::minstd_rand& INSS_random()
{
    static std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

namespace {

constexpr int kSetsPerDay = 65536;
constexpr int kMaxDays = 32768; // day index × 65,536 stays a positive int

// Makes every entry one piece: entries without pieces go, an entry of n pieces gets n − 1 copies
// of one piece each at the end of the list. Returns the number of pieces. A letter with more pieces
// than trays cannot be fed whatever its make-up, so it is left as it is: a count from the data must
// not make the list grow without bound.
int64_t expand(MaterialsC& insertions, int maxTrays, bool condense)
{
    if (condense) {
        insertions.condenseInsertions();
        return insertions.count();
    }
    int64_t pieces = 0;
    for (int i = 0; i < insertions.count(); ++i)
        if (insertions[i].No > 0)
            pieces += insertions[i].No;
    if (pieces > maxTrays)
        return pieces;
    for (int i = 0; i < insertions.count();) {
        MaterialC& entry = insertions[i];
        if (entry.No <= 0) {
            insertions.RemoveEntry(i);
            continue;
        }
        int const copies = entry.No - 1;
        entry.No = 1;
        for (int c = 0; c < copies; ++c)
            insertions.Add(insertions[i]);
        ++i;
    }
    return pieces;
}

[[noreturn]] void tooManyInsertions(int64_t pieces, int maxTrays)
{
    throw INSS_ExceptionC(-5701, u"Number of required insertions of '%1%' exceeds the number of possible insertions '%2%'",
                          u"Anzahl der geforderten Beilagen von '%1%' ueberschreitet die Anzahl der moeglichen Beilagen '%2%'",
                          StringC(static_cast<long long>(pieces), 10), StringC(maxTrays, 10), StringC(), StringC());
}

// The tray positions claimed by the pieces of one letter. Every set of a day is tried for every
// letter, so the usual few trays are kept in one word rather than on the heap.
class ClaimedTrays
{
  public:
    explicit ClaimedTrays(int trays) : count_(trays)
    {
        if (trays > 64)
            more_.resize(static_cast<size_t>(trays - 64), false);
    }
    bool operator[](int t) const
    {
        return t < 64 ? (bits_ >> t & 1u) != 0 : more_[static_cast<size_t>(t - 64)];
    }
    void claim(int t)
    {
        if (t < 64)
            bits_ |= uint64_t{1} << t;
        else
            more_[static_cast<size_t>(t - 64)] = true;
    }
    void grow()
    {
        if (++count_ > 64)
            more_.push_back(false);
    }

  private:
    uint64_t bits_ = 0;
    std::vector<bool> more_;
    int count_ = 0;
};

// The first tray of the material whose position no earlier piece of the letter has claimed; -1
// when there is none. Each tray holds one material, so one claim flag per position serves all.
int firstFreeTray(ListT<INSS_MaterialTrayC> const& trays, ClaimedTrays const& claimed, StringC const& id)
{
    for (int t = 0; t < trays.count(); ++t)
        if (!claimed[t] && trays[t].Material.MaterialID == id)
            return t;
    return -1;
}

} // namespace

bool INSS_MaterialTraySetC::checkReceptivity(MaterialsC& insertions, int maxTrays, bool condense) const
{
    int64_t const pieces = expand(insertions, maxTrays, condense);
    if (pieces > maxTrays)
        return false;
    if (pieces == 0)
        return trays.count() <= maxTrays;
    ClaimedTrays claimed(trays.count());
    int missing = 0;
    for (int i = 0; i < insertions.count(); ++i) {
        int const t = firstFreeTray(trays, claimed, insertions[i].MaterialID);
        if (t < 0) {
            // A day holds many full sets; most are ruled out by the first pieces they lack.
            if (++missing + trays.count() > maxTrays)
                return false;
        } else {
            claimed.claim(t);
        }
    }
    return missing + trays.count() <= maxTrays;
}

void INSS_MaterialTraySetC::reception(MaterialsC& insertions, int maxTrays, bool condense)
{
    int64_t const pieces = expand(insertions, maxTrays, condense);
    if (pieces > maxTrays)
        tooManyInsertions(pieces, maxTrays);
    if (pieces == 0) {
        ++Counter;
        return;
    }
    ClaimedTrays claimed(trays.count());
    std::vector<int> candidates;
    for (int i = 0; i < insertions.count(); ++i) {
        MaterialC const& piece = insertions[i];
        candidates.clear();
        for (int t = 0; t < trays.count(); ++t)
            if (!claimed[t] && trays[t].Material.MaterialID == piece.MaterialID)
                candidates.push_back(t);
        int chosen;
        if (!candidates.empty()) {
            // Spread the pieces over the trays of one material.
            chosen = candidates[static_cast<size_t>(INSS_random()()) % candidates.size()];
        } else {
            if (trays.count() >= maxTrays)
                tooManyInsertions(pieces, maxTrays);
            INSS_MaterialTrayC& tray = trays.AddNew();
            tray.Material = piece;
            tray.Material.No = 1;
            tray.Material.Tray = StringC();
            chosen = trays.count() - 1;
            claimed.grow();
        }
        claimed.claim(chosen);
        trays[chosen].Counter += piece.No;
    }
    ++Counter;
}

int INSS_MaterialTrayProductionDayC::set(MaterialsC& insertions, int maxTrays, bool condense)
{
    for (int s = 0; s < sets.count(); ++s) {
        if (sets[s].checkReceptivity(insertions, maxTrays, condense)) {
            sets[s].reception(insertions, maxTrays, condense);
            return s;
        }
    }
    if (sets.count() >= kSetsPerDay)
        throw std::length_error("a production day holds at most 65536 tray sets");
    INSS_MaterialTraySetC& opened = sets.AddNew();
    opened.reception(insertions, maxTrays, condense);
    return sets.count() - 1;
}

int INSS_MaterialTrayProductionDaySetC::set(MaterialsC& insertions, StringC const& productionKey,
                                            DateTimeC const& date, int maxTrays, bool condense)
{
    DateTimeC day = date;
    if (!day.isUsed())
        day.Now();
    int index = -1;
    for (int d = 0; d < days.count(); ++d) {
        DateTimeC const& other = days[d].ProductionDay;
        if (days[d].ProductionType == productionKey && other.day == day.day && other.month == day.month &&
            other.year == day.year) {
            index = d;
            break;
        }
    }
    if (index < 0) {
        if (days.count() >= kMaxDays)
            throw std::length_error("the inserter tray store holds at most 32768 production days");
        INSS_MaterialTrayProductionDayC& opened = days.AddNew();
        opened.ProductionType = productionKey;
        opened.ProductionDay = day;
        index = days.count() - 1;
    }
    int const setIndex = days[index].set(insertions, maxTrays, condense);
    return index * kSetsPerDay + setIndex;
}

bool INSS_MaterialTraySetC::hasUnspecifedTrays() const
{
    for (int t = 0; t < trays.count(); ++t)
        if (trays[t].Tray <= 0)
            return true;
    return false;
}

namespace {

void giveNumber(INSS_MaterialTrayC& tray, int number, std::vector<int>& used)
{
    tray.Tray = number;
    tray.Material.Tray = StringC(number, 10);
    used.push_back(number);
}

bool isUsed(std::vector<int> const& used, int number)
{
    for (int u : used)
        if (u == number)
            return true;
    return false;
}

} // namespace

bool INSS_MaterialTraySetC::isMaterialTraySetAFavorit(INSS_MaterialTraySetC const& candidate,
                                                      INSS_Helper_FavoritC& record) const
{
    // Each candidate tray serves one tray only: two trays of one material sharing a station would
    // leave a letter one insertion short.
    // So a candidate with fewer trays than this set can be no favourite, and the first tray without
    // a match settles it.
    bool matched = candidate.trays.count() >= trays.count();
    ClaimedTrays claimed(matched ? candidate.trays.count() : 0);
    for (int t = 0; matched && t < trays.count(); ++t) {
        INSS_MaterialTrayC const& tray = trays[t];
        matched = false;
        for (int c = 0; c < candidate.trays.count(); ++c) {
            INSS_MaterialTrayC const& other = candidate.trays[c];
            if (claimed[c] || other.Material.MaterialID != tray.Material.MaterialID)
                continue;
            if (tray.Tray > 0 && other.Tray != tray.Tray)
                continue;
            claimed.claim(c);
            record.numbers.Add(other.Tray);
            matched = true;
            break;
        }
    }
    if (matched && record.numbers.count() == trays.count())
        return true;
    record.numbers.Flush();
    record.rank = 0;
    return false;
}

void INSS_MaterialTraySetC::specifyTrays(INSS_MaterialTrayProductionDaySetC& store)
{
    if (!hasUnspecifedTrays())
        return;
    ListT<INSS_Helper_FavoritC> favourites;
    for (int d = 0; d < store.days.count(); ++d) {
        ListT<INSS_MaterialTraySetC> const& sets = store.days[d].sets;
        for (int s = 0; s < sets.count(); ++s) {
            if (sets[s].hasUnspecifedTrays())
                continue;
            INSS_Helper_FavoritC record;
            if (isMaterialTraySetAFavorit(sets[s], record))
                favourites.Add(record);
        }
    }
    // All keys are equal in practice, so which favourite wins is the order the sort leaves them in.
    if (favourites.count() >= 2)
        favourites.quickAsc(0, favourites.count() - 1, false);

    std::vector<int> used;
    for (int t = 0; t < trays.count(); ++t)
        if (trays[t].Tray > 0)
            used.push_back(trays[t].Tray);
    if (favourites.count() > 0) {
        ListT<int> const& numbers = favourites[0].numbers;
        for (int t = 0; t < trays.count(); ++t)
            // A number the set already uses would put two trays on one station; the tray then takes
            // the next free number below.
            if (trays[t].Tray <= 0 && !isUsed(used, numbers[t]))
                giveNumber(trays[t], numbers[t], used);
    }
    int next = 0;
    for (int t = 0; t < trays.count(); ++t) {
        if (trays[t].Tray > 0)
            continue;
        do
            ++next;
        while (isUsed(used, next));
        giveNumber(trays[t], next, used);
    }
    if (trays.count() >= 2)
        trays.quickAsc(0, trays.count() - 1, true);
}

int INSS_MaterialTrayProductionDaySetC::clienUp(int days)
{
    DateTimeC cutOff = INSS_now();
    for (int i = 0; i < days; ++i)
        cutOff.MinusDay();
    int removed = 0;
    for (int d = 0; d < this->days.count();) {
        if (this->days[d].ProductionDay < cutOff) {
            this->days.RemoveEntry(d);
            ++removed;
        } else {
            ++d;
        }
    }
    return removed;
}

INSS_MaterialTraySetC* INSS_MaterialTrayProductionDaySetC::getMaterialTraySet(unsigned id)
{
    unsigned const day = id >> 16;
    unsigned const set = id & 0xFFFFu;
    if (day >= static_cast<unsigned>(days.count()))
        return nullptr;
    ListT<INSS_MaterialTraySetC>& sets = days[static_cast<int>(day)].sets;
    if (set >= static_cast<unsigned>(sets.count()))
        return nullptr;
    return &sets[static_cast<int>(set)];
}

int INSS_JobQualifierIDC::getNextJobQualifierID()
{
    if (static_cast<unsigned>(LastJobQualifierID) >= 99999u)
        LastJobQualifierID = 1;
    else
        ++LastJobQualifierID;
    return LastJobQualifierID;
}

int INSS_JobQualifierIDC::FindOrCreate(int insertionSetId, StringC const& envelopeMaterialId,
                                       StringC const& productionType)
{
    for (int i = 0; i < entries.count(); ++i) {
        Entry const& entry = entries[i];
        if (entry.InsertionSetID == insertionSetId && entry.EnvelopeMaterialID == envelopeMaterialId &&
            entry.ProductionType == productionType)
            return entry.ID;
    }
    Entry& entry = entries.AddNew();
    entry.ID = getNextJobQualifierID();
    entry.InsertionSetID = insertionSetId;
    entry.EnvelopeMaterialID = envelopeMaterialId;
    entry.ProductionType = productionType;
    return entry.ID;
}

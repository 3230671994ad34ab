// The optimisation of a consolidator production: which quantity goes to which of its candidate
// consolidators, or to none.
//
// The choice is an exhaustive search over every assignment of at most one candidate per quantity,
// visited depth first, quantity by quantity, "no consolidator" first and then the candidates in
// their list order. A complete assignment is scored by the discount its consolidator groups earn
// beyond their efforts (groups that cannot work are dropped from the assignment on the way); each
// level then subtracts the efforts per induction of the assignment chosen below it and keeps the
// first candidate of the best value, so on equal values the earlier candidate (no consolidator
// first) wins. Which consolidator wins is defined by that arithmetic, single precision included,
// so it is kept exactly as it is.
//
// The search is written over precomputed tables and one pair of assignment buffers per depth: the
// candidates of the production are reduced once to the distinct (consolidator, inducer, contract)
// groups they form, with their conditions, minimum quantity and efforts, so that scoring an
// assignment touches no text and allocates nothing.
#include "postage/KonsolProduktionenC.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "postage/ConsolidationExitCodes.h"
#include "postage/EinliefererVerweis.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/Produkt.h"

namespace {

// Up to this many quantities the search runs on them as collected; beyond it quantities with the
// same candidates are folded into one first.
constexpr int kOhneVorabZusammenfassung = 5;
// A saving at or below this many euros is rounding noise and earns nothing.
constexpr double kMindestErsparnis = 0.00001;
// Scores and efforts are compared in cents.
constexpr double kCentProEuro = 100.0;
constexpr float kCentProEuroF = 100.0f;

long long bewertungsLimit = KonsolProduktionC::kMaxBewertungen;

// The conditions of the product in the inducer reference: its first entry of the product code.
const KonsolidierungsKonditionenProduktC* productConditions(const EinliefererVerweis& inducer,
                                                            int productCode)
{
    for (int i = 0; i < inducer.Konditionen.count(); ++i)
        if (inducer.Konditionen[i].ProduktCode == productCode)
            return &inducer.Konditionen[i];
    return nullptr;
}

// The index of the last condition reached by `total` shipments, -1 when none is.
int conditionLevel(const KonsolidierungsKonditionenProduktC& conditions, long long total)
{
    int level = -1;
    for (int i = 0; i < conditions.Mengen.count(); ++i) {
        if (conditions.Mengen[i].AbMenge > total)
            break;
        level = i;
    }
    return level;
}

// The partial-service minimum of the contract for the product; nothing reaches it for a contract
// that is neither BZA nor BZE.
long long partialServiceMinimum(int contract, int productCode)
{
    if (contract == BZA)
        return PostageState.GlTeilleistung.BZA.getMindestmenge(productCode);
    if (contract == BZE)
        return PostageState.GlTeilleistung.BZE.getMindestmenge(productCode);
    return LLONG_MAX;
}

// A consolidator that registers partial services with the operator (itself or as software
// consolidator) must reach the contract's minimum quantity; an external one settles on its own.
bool observesMinimum(const KonsolidiererC& consolidator)
{
    return !consolidator.Extern &&
           (consolidator.Softwarekonsolidierer || consolidator.TeilleistungenAnmelden);
}

// Such a consolidator's group that earns nothing is not handed to it at all.
bool dropsWhenNotQualifying(const KonsolidiererC& consolidator)
{
    return consolidator.Extern || consolidator.Softwarekonsolidierer || consolidator.TeilleistungenAnmelden;
}

// One distinct (consolidator, inducer, contract) among the production's candidates: the group that
// the quantities assigned to it form, with all it needs to be scored.
struct Group
{
    const KonsolidiererReferenzC* reference = nullptr; // the first candidate that forms it
    const KonsolidierungsKonditionenProduktC* conditions = nullptr;
    long long minimum = 0;
    bool observesMinimum = false;
    bool dropsWhenNotQualifying = false;
    int contract = 0;
    int consolidator = 0; // distinct consolidators by id
    int inducer = 0;      // distinct inducers by name
    float consolidatorEffort = 0;
    float inducerEffort = 0;
};

bool sameGroup(const KonsolidiererReferenzC& a, const KonsolidiererReferenzC& b)
{
    return a.VertragsTyp == b.VertragsTyp &&
           a.Konsolidierer->KonsolidiererID == b.Konsolidierer->KonsolidiererID &&
           a.Einlieferer->Einlieferer == b.Einlieferer->Einlieferer;
}

bool qualifies(const Group& group, int level, long long total)
{
    return level >= 0 && (!group.observesMinimum || total >= group.minimum);
}

class Search
{
  public:
    Search(const KonsolProduktionC& production, long long& evaluations)
        : production_(production), evaluations_(evaluations)
    {
        entgelt_ = production.PostProdukt != nullptr
                       ? static_cast<double>(production.PostProdukt->Entgelt.toLongDouble())
                       : 0.0;
        productCode_ = production.PostProdukt != nullptr ? production.PostProdukt->ProduktCode : 0;
        buildTables();
    }

    // Step of the search at `depth`: `assignment` holds the choices of the quantities before it and
    // ends holding the assignment chosen below (which may end early, see below).
    float branch(std::vector<int>& assignment, int depth)
    {
        if (depth >= quantities_)
            return evaluate(assignment);
        std::vector<int>& best = best_[depth];
        std::vector<int>& candidate = candidate_[depth];
        best.assign(assignment.begin(), assignment.end());
        best.push_back(-1);
        float bestValue = -1.0f;
        for (int k = -1; k < candidateCount_[depth]; ++k) {
            candidate.assign(assignment.begin(), assignment.end());
            candidate.push_back(k);
            const float score = branch(candidate, depth + 1);
            const float value = score - static_cast<float>(cost(candidate));
            if (value > bestValue) {
                bestValue = value;
                best.assign(candidate.begin(), candidate.end());
            }
        }
        // When no candidate's value beat -1, `best` is still the starting assignment, which decides
        // the quantities only up to this one.
        assignment.assign(best.begin(), best.end());
        return std::max(0.0f, bestValue);
    }

  private:
    void buildTables()
    {
        const ListT<KonsolSendungsmengeC>& quantities = production_.Sendungsmengen;
        quantities_ = quantities.count();
        std::vector<const KonsolidiererC*> consolidators;
        std::vector<const EinliefererVerweis*> inducers;
        for (int q = 0; q < quantities_; ++q) {
            const KonsolSendungsmengeC& quantity = quantities[q];
            firstGroup_.push_back(static_cast<int>(groupOf_.size()));
            candidateCount_.push_back(quantity.Referenzen.count());
            shipments_.push_back(static_cast<long long>(quantity.getAnzahlSendungen()));
            for (int k = 0; k < quantity.Referenzen.count(); ++k)
                groupOf_.push_back(groupIndex(quantity.Referenzen[k], consolidators, inducers));
        }
        slotOfGroup_.assign(groups_.size(), -1);
        consolidatorSeen_.assign(consolidators.size(), 0);
        inducerSeen_.assign(inducers.size(), 0);
        // One path of the search needs one pair of buffers per depth, each at most one entry per
        // quantity: reserved here, so that the search itself never allocates.
        candidate_.resize(static_cast<size_t>(quantities_));
        best_.resize(static_cast<size_t>(quantities_));
        for (int d = 0; d < quantities_; ++d) {
            candidate_[d].reserve(static_cast<size_t>(quantities_));
            best_[d].reserve(static_cast<size_t>(quantities_));
        }
        created_.reserve(groups_.size());
        totals_.reserve(groups_.size());
    }

    int groupIndex(const KonsolidiererReferenzC& reference, std::vector<const KonsolidiererC*>& consolidators,
                   std::vector<const EinliefererVerweis*>& inducers)
    {
        for (size_t g = 0; g < groups_.size(); ++g)
            if (sameGroup(*groups_[g].reference, reference))
                return static_cast<int>(g);
        Group group;
        const KonsolidiererC& consolidator = *reference.Konsolidierer;
        const EinliefererVerweis& inducer = *reference.Einlieferer;
        group.reference = &reference;
        group.conditions = productConditions(inducer, productCode_);
        group.contract = reference.VertragsTyp;
        group.minimum = partialServiceMinimum(reference.VertragsTyp, productCode_);
        group.observesMinimum = observesMinimum(consolidator);
        group.dropsWhenNotQualifying = dropsWhenNotQualifying(consolidator);
        group.consolidatorEffort = consolidator.AufwandProEinlieferung;
        group.inducerEffort = inducer.AufwandProEinlieferung;
        group.consolidator = distinctIndex(consolidators, &consolidator, [](auto* a, auto* b) {
            return a->KonsolidiererID == b->KonsolidiererID;
        });
        group.inducer = distinctIndex(inducers, &inducer,
                                      [](auto* a, auto* b) { return a->Einlieferer == b->Einlieferer; });
        groups_.push_back(group);
        return static_cast<int>(groups_.size() - 1);
    }

    template <class T, class Same>
    static int distinctIndex(std::vector<const T*>& seen, const T* item, Same same)
    {
        for (size_t i = 0; i < seen.size(); ++i)
            if (same(seen[i], item))
                return static_cast<int>(i);
        seen.push_back(item);
        return static_cast<int>(seen.size() - 1);
    }

    int groupAt(int quantity, int choice) const
    {
        return groupOf_[static_cast<size_t>(firstGroup_[quantity] + choice)];
    }

    // The efforts per induction of the assignment's distinct inducers and consolidators, in whole
    // cents.
    int cost(const std::vector<int>& assignment)
    {
        float inducers = 0;
        float consolidators = 0;
        touched_.clear();
        for (size_t q = 0; q < assignment.size(); ++q) {
            if (assignment[q] < 0)
                continue;
            const Group& group = groups_[static_cast<size_t>(groupAt(static_cast<int>(q), assignment[q]))];
            if (!inducerSeen_[group.inducer]) {
                inducerSeen_[group.inducer] = 1;
                inducers += group.inducerEffort;
            }
            if (!consolidatorSeen_[group.consolidator]) {
                consolidatorSeen_[group.consolidator] = 1;
                consolidators += group.consolidatorEffort;
            }
            touched_.push_back(&group);
        }
        for (const Group* group : touched_) {
            inducerSeen_[group->inducer] = 0;
            consolidatorSeen_[group->consolidator] = 0;
        }
        return static_cast<int>((inducers + consolidators) * kCentProEuroF);
    }

    // Scores a complete assignment, dropping from it the groups that cannot work.
    float evaluate(std::vector<int>& assignment)
    {
        if (++evaluations_ > bewertungsLimit)
            postage::endRun(
                postage::kConsolidationSearchExitCode,
                StringC(u"DPDV-Fehler: Die Optimierung der Konsolidiererproduktion '%1%' ueberschreitet "
                        u"%2% Bewertungen."),
                production_.PostProdukt != nullptr ? production_.PostProdukt->Name : StringC(),
                StringC(bewertungsLimit, 10));
        gatherGroups(assignment);
        float score = 0;
        for (size_t s = 0; s < created_.size(); ++s)
            score = scoreGroup(created_[s], totals_[s], score, assignment);
        for (int g : created_)
            slotOfGroup_[static_cast<size_t>(g)] = -1;
        return std::max(0.0f, score);
    }

    // The groups of the assignment in the order of their first quantity, with their shipments.
    void gatherGroups(const std::vector<int>& assignment)
    {
        created_.clear();
        totals_.clear();
        for (int q = 0; q < quantities_; ++q) {
            if (assignment[static_cast<size_t>(q)] < 0)
                continue;
            const int g = groupAt(q, assignment[static_cast<size_t>(q)]);
            int& slot = slotOfGroup_[static_cast<size_t>(g)];
            if (slot < 0) {
                slot = static_cast<int>(created_.size());
                created_.push_back(g);
                totals_.push_back(0);
            }
            totals_[static_cast<size_t>(slot)] += shipments_[static_cast<size_t>(q)];
        }
    }

    float scoreGroup(int g, long long total, float score, std::vector<int>& assignment)
    {
        const Group& group = groups_[static_cast<size_t>(g)];
        if (group.conditions == nullptr) {
            drop(g, assignment);
            return score;
        }
        const int level = conditionLevel(*group.conditions, total);
        if (qualifies(group, level, total)) {
            const KonsolidierungsMengenKonditionC& condition = group.conditions->Mengen[level];
            const float discount = static_cast<float>(static_cast<double>(total) * entgelt_ *
                                                      static_cast<double>(condition.Rabattsatz) / 100.0);
            const float saving = discount - condition.AufwandProEinlieferung -
                                 static_cast<float>(total) * condition.AufwandProSendung;
            if (static_cast<double>(saving) > kMindestErsparnis)
                return std::max(1.0f, score + static_cast<float>(static_cast<int>(
                                                  static_cast<double>(saving) * kCentProEuro)));
            return score;
        }
        if (group.dropsWhenNotQualifying) {
            drop(g, assignment);
            return score;
        }
        return score + (group.contract == BZE ? 2.0f : 1.0f);
    }

    void drop(int g, std::vector<int>& assignment) const
    {
        for (int q = 0; q < quantities_; ++q)
            if (assignment[static_cast<size_t>(q)] >= 0 &&
                groupAt(q, assignment[static_cast<size_t>(q)]) == g)
                assignment[static_cast<size_t>(q)] = -1;
    }

    const KonsolProduktionC& production_;
    long long& evaluations_;
    double entgelt_ = 0;
    int productCode_ = 0;
    int quantities_ = 0;

    std::vector<Group> groups_;
    std::vector<int> firstGroup_;     // per quantity: where its candidates' groups begin in groupOf_
    std::vector<int> candidateCount_; // per quantity
    std::vector<long long> shipments_;
    std::vector<int> groupOf_;

    // Scratch of one evaluation.
    std::vector<int> slotOfGroup_;
    std::vector<int> created_;
    std::vector<long long> totals_;
    std::vector<char> consolidatorSeen_;
    std::vector<char> inducerSeen_;
    std::vector<const Group*> touched_;
    std::vector<std::vector<int>> candidate_;
    std::vector<std::vector<int>> best_;
};

// Folds every later quantity with the same candidates into the first one that has them.
void preMerge(ListT<KonsolSendungsmengeC>& quantities)
{
    for (int b = 0; b < quantities.count(); ++b)
        for (int c = b + 1; c < quantities.count();) {
            if (GleicheReferenzen(quantities[b].Referenzen, quantities[c].Referenzen))
                MergeSendungsmengen(quantities, b, c);
            else
                ++c;
        }
}

// Each quantity keeps only its chosen reference. An assignment that ended early leaves the
// quantities past its end without consolidator.
void applyChoice(ListT<KonsolSendungsmengeC>& quantities, const std::vector<int>& assignment)
{
    for (int q = 0; q < quantities.count(); ++q) {
        KonsolidiererReferenzenC& references = quantities[q].Referenzen;
        const int choice =
            static_cast<size_t>(q) < assignment.size() ? assignment[static_cast<size_t>(q)] : -1;
        if (choice < 0 || choice >= references.count()) {
            references.Flush();
            continue;
        }
        const KonsolidiererReferenzC chosen = references[choice];
        references.Flush();
        references.Add(chosen);
    }
}

bool sameChoice(const KonsolSendungsmengeC& a, const KonsolSendungsmengeC& b)
{
    if (a.Referenzen.count() == 0 || b.Referenzen.count() == 0)
        return a.Referenzen.count() == 0 && b.Referenzen.count() == 0;
    return a.Referenzen.count() == 1 && b.Referenzen.count() == 1 && a.Referenzen[0] == b.Referenzen[0];
}

// Folds quantities that ended with the same consolidator (or with none) into the first of them.
void postMerge(ListT<KonsolSendungsmengeC>& quantities, std::vector<int>& assignment)
{
    for (int b = 0; b < quantities.count(); ++b)
        for (int c = b + 1; c < quantities.count();) {
            if (!sameChoice(quantities[b], quantities[c])) {
                ++c;
                continue;
            }
            MergeSendungsmengen(quantities, b, c);
            if (static_cast<size_t>(c) < assignment.size())
                assignment.erase(assignment.begin() + c);
        }
}

} // namespace

long long KonsolProduktionC::setBewertungsLimit(long long limit)
{
    const long long previous = bewertungsLimit;
    bewertungsLimit = limit;
    return previous;
}

float KonsolProduktionC::Optimieren(ListT<int>& assignment, int depth)
{
    if (depth == 0 && Sendungsmengen.count() > kOhneVorabZusammenfassung)
        preMerge(Sendungsmengen);
    if (depth == 0 && Sendungsmengen.count() == 0)
        return 0.0f;
    std::vector<int> choice;
    for (int i = 0; i < assignment.count(); ++i)
        choice.push_back(assignment[i]);
    long long evaluations = 0;
    Search search(*this, evaluations);
    const float result = search.branch(choice, depth);
    if (depth == 0) {
        applyChoice(Sendungsmengen, choice);
        postMerge(Sendungsmengen, choice);
        berechneRabattsatzUndAufwand();
    }
    assignment.Flush();
    for (int value : choice)
        assignment.Add(value);
    return result;
}

namespace {

// A working total of berechneRabattsatzUndAufwand: the quantities that went to one consolidator, or
// to one consolidator through one inducer under one contract.
struct KonsolidiererSummeC
{
    const KonsolidiererReferenzC* reference = nullptr;
    std::vector<int> indizes;
    long long summe = 0;
};

template <class Same>
KonsolidiererSummeC& sumFor(std::vector<KonsolidiererSummeC>& sums, const KonsolidiererReferenzC& reference,
                            Same same)
{
    for (size_t i = sums.size(); i-- > 0;)
        if (same(*sums[i].reference, reference))
            return sums[i];
    KonsolidiererSummeC& sum = sums.emplace_back();
    sum.reference = &reference;
    return sum;
}

} // namespace

void KonsolProduktionC::berechneRabattsatzUndAufwand()
{
    std::vector<KonsolidiererSummeC> byConsolidator;
    std::vector<KonsolidiererSummeC> byInducer;
    for (int q = 0; q < Sendungsmengen.count(); ++q) {
        KonsolSendungsmengeC& quantity = Sendungsmengen[q];
        if (quantity.Referenzen.count() == 0)
            continue;
        // Computed afresh: a production optimised again (after its quantities were split into
        // parts) must not add the efforts a second time.
        quantity.Rabattsatz = 0;
        quantity.Aufwand = 0;
        const KonsolidiererReferenzC& reference = quantity.Referenzen[0];
        const long long shipments = quantity.getAnzahlSendungen();
        KonsolidiererSummeC& consolidator =
            sumFor(byConsolidator, reference, [](const auto& a, const auto& b) {
                return a.Konsolidierer->KonsolidiererID == b.Konsolidierer->KonsolidiererID;
            });
        consolidator.indizes.push_back(q);
        consolidator.summe += shipments;
        KonsolidiererSummeC& inducer = sumFor(byInducer, reference, sameGroup);
        inducer.indizes.push_back(q);
        inducer.summe += shipments;
    }
    const int code = produktCode();
    for (const KonsolidiererSummeC& sum : byInducer) {
        const EinliefererVerweis& inducer = *sum.reference->Einlieferer;
        const KonsolidiererC& consolidator = *sum.reference->Konsolidierer;
        const float total = static_cast<float>(sum.summe);
        const KonsolidierungsKonditionenProduktC* conditions = productConditions(inducer, code);
        const int level = conditions != nullptr ? conditionLevel(*conditions, sum.summe) : -1;
        const bool qualifying =
            level >= 0 && (!observesMinimum(consolidator) ||
                           sum.summe >= partialServiceMinimum(sum.reference->VertragsTyp, code));
        for (int q : sum.indizes) {
            KonsolSendungsmengeC& quantity = Sendungsmengen[q];
            if (qualifying) {
                const KonsolidierungsMengenKonditionC& condition = conditions->Mengen[level];
                quantity.Rabattsatz = condition.Rabattsatz;
                quantity.Aufwand = condition.AufwandProEinlieferung / total + condition.AufwandProSendung;
            }
            quantity.Aufwand += inducer.AufwandProEinlieferung / total;
        }
    }
    for (const KonsolidiererSummeC& sum : byConsolidator) {
        const float total = static_cast<float>(sum.summe);
        for (int q : sum.indizes)
            Sendungsmengen[q].Aufwand += sum.reference->Konsolidierer->AufwandProEinlieferung / total;
    }
}

#pragma once
// The bundles with which stored statements are consolidated again. What is distributed over the
// consolidators is then no longer single letters but whole shipment plans, and plans that a software
// consolidator handed in under one file id must stay together: a bundle is every (statement, plan)
// pair of one file id, or one plan without file id. Bundles are grouped by postal product; a bundle
// product becomes one consolidator production, each bundle one entry of its shipment quantities,
// found again by its position in the product.
//
// Pairs point into the stored statements (GlEntgeltabrechnungen), which outlive the bundles of one
// consolidation action.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ListT.h"
#include "core/StringC.h"

class Entgeltabrechnung;
class Entgeltabrechnungen;
class Versandplan;

// One shipment plan of one statement.
class GebindeEntgeltabrechnungVersandplanC
{
  public:
    GebindeEntgeltabrechnungVersandplanC() = default;
    GebindeEntgeltabrechnungVersandplanC(Entgeltabrechnung& abrechnung, Versandplan& plan)
        : Abrechnung(&abrechnung), Plan(&plan)
    {
    }
    void set(Entgeltabrechnung& abrechnung, Versandplan& plan)
    {
        Abrechnung = &abrechnung;
        Plan = &plan;
    }

    // The one routing region of all the plan's divisions, two digits; empty when they differ, when
    // one of them has none or when the plan has no division.
    StringC GetBZELeitregion() const;

    Entgeltabrechnung* Abrechnung = nullptr;
    Versandplan* Plan = nullptr;
};

// The stored plans that carry a software-consolidator file id, by id, in store order: a bundle of a
// file id collects them without walking the whole store each time. Built once per consolidation
// action over statements that do not change meanwhile.
class GebindeVersandplaeneProSoftFileID
{
  public:
    explicit GebindeVersandplaeneProSoftFileID(Entgeltabrechnungen& statements);
    // The pairs of the id; none when no stored plan carries it.
    const std::vector<GebindeEntgeltabrechnungVersandplanC>* find(int softFileID) const;

  private:
    std::unordered_map<int, std::vector<GebindeEntgeltabrechnungVersandplanC>> plans_;
};

// One bundle. Owns its pairs, in the order they were entered.
class GebindeSoftFileIDC
{
  public:
    static constexpr int kGrowthStep = 4;
    static constexpr int kOhneSoftFileID = -1;

    // Appends the pair unless the bundle holds the statement's number with the plan's run id.
    void FindOrCreate(Entgeltabrechnung& abrechnung, Versandplan& plan);
    // Enters every plan of every stored statement that bears the bundle's file id; with the index,
    // from the index.
    void EintragenAllerVersandplaeneDerSoftFileID(const GebindeVersandplaeneProSoftFileID* index = nullptr);
    // The shipments of all the bundle's plans.
    unsigned GetAnzahl() const;
    // The routing region under which the bundle is consolidated; empty when it has none. A BZE
    // statement's region overrides what the pairs before it gave.
    StringC GetBZELeitregion() const;

    ListT<GebindeEntgeltabrechnungVersandplanC> Paare{kGrowthStep};
    int SoftFileID = kOhneSoftFileID;
};

// The bundles of one product, by product name. A bundle keeps its position once appended: the
// quantities of the consolidation refer to it by that position.
class GebindeProduktC
{
  public:
    static constexpr int kGrowthStep = 4;

    // A plan with file id joins the bundle of its id, created with every stored plan of the id; a
    // plan without one becomes a bundle of its own unless its statement's number and run id are in
    // a bundle of the product already.
    void FindOrCreate(Entgeltabrechnung& abrechnung, Versandplan& plan,
                      const GebindeVersandplaeneProSoftFileID* index = nullptr);

    ListT<GebindeSoftFileIDC> Gebinde{kGrowthStep};
    StringC ProduktName;
    int ProduktCode = 0;

  private:
    // A consolidation gathers thousands of plans: what the product holds is looked up here instead
    // of walking every bundle per plan. Both cover the pairs entered through FindOrCreate.
    void indexPairs(const GebindeSoftFileIDC& bundle, int first);
    bool holdsPair(const Entgeltabrechnung& abrechnung, const Versandplan& plan) const;

    std::unordered_map<int, int> bundleOfFileID_;
    std::unordered_set<std::u16string> pairs_; // statement number and run id
};

// The bundle products of one consolidation action. Owns them.
class GebindeSendungsmengenC : public ListT<GebindeProduktC>
{
  public:
    void FindOrCreate(Entgeltabrechnung& abrechnung, Versandplan& plan);

  private:
    // The stored statements' plans by file id, made on the first plan that has one.
    std::shared_ptr<const GebindeVersandplaeneProSoftFileID> storedPlans_;
};

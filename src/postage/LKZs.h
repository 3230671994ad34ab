#pragma once
// The country-code lists of the postage configuration: the codes that mean Germany, the member states
// of the European Union and the European countries. Product selection takes a shipment as domestic,
// EU or European by looking its country code up here.
#include "core/HashListT.h"
#include "core/StringC.h"

// One country code (upper-case, the key) and the name of the country it stands for.
struct LKZTuple
{
    StringC code;
    StringC country;

    const StringC& GetHashName() const { return code; }
};

// Owns its tuples; a code is held once, the first definition wins.
class LKZs : public HashListT<StringC, LKZTuple>
{
  public:
    // Room for the usual lists without regrowing.
    static constexpr int kInitialCapacity = 60;
    static constexpr int kGrowthStep = 60;

    LKZs() : HashListT<StringC, LKZTuple>(kInitialCapacity, kGrowthStep) {}

    bool holds(const StringC& code) const { return Find(code) != nullptr; }
    // Appends the code for the country unless the list holds it already; true when appended.
    bool addCode(const StringC& code, const StringC& country);
};

extern LKZs GlDeutschlandLKZs;
extern LKZs GlEULKZs;
extern LKZs GlEuropaLKZs;

#pragma once
// The envelope sort system block of a work item: the settings of the envelopes the work item makes on
// an inserting machine and of their postage. Every setting is kept unevaluated; the composition, the
// envelope and weight calculation, the inserter marks and the postage evaluate them per document.
#include <array>
#include <cstdint>

#include "config/FieldOrValue.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

// One kind of insertion: the values of the INSERTION lines of one name. The unnamed kind (empty name)
// gathers plain INSERTION lines, each value one insertion material of its own; a named kind ("$%$"
// and the suffix of its keyword) gathers INSERTION<suffix> lines, all of whose values together
// describe a single insertion material.
class InsertionsTypeC
{
  public:
    ListT<FieldOrValue> values; // owned, in reading order
    StringC name;
};

// The insertion kinds of a block, in the order of their first line. Owns them.
class InsertionsTypesC : public ListT<InsertionsTypeC>
{
  public:
    // The kind of exactly this name; a new empty one appended when there is none.
    InsertionsTypeC& findOrCreate(StringC const& name);
};

class EnvelopeSortSystemC
{
  public:
    // Inserter stations for enclosures, divert bins and feature switches.
    static constexpr int kEnclosures = 12;
    static constexpr int kDivertBins = 3;
    static constexpr int kFeatures = 4;
    // The channel until a CHANNEL line sets it.
    static constexpr int32_t kChannelUnset = -1;

    using Stations = std::array<FieldOrValue, kEnclosures>;

    EnvelopeSortSystemC() = default;
    ~EnvelopeSortSystemC() = default;

    // Reads the lines of the block after its opening line, up to and including its closing line.
    void Read(LineReaderC& reader);

    FieldOrValue type; // upper-case literal: a TCI envelope sort system or a built-in machine type
    int32_t channel = kChannelUnset; // 1 or 2 once set
    FieldOrValue jobDescriptor;
    FieldOrValue worldLetter;
    FieldOrValue specialFranking;
    FieldOrValue misEnvelope;
    InsertionsTypesC insertionsTypes;
    Stations enclosure; // pieces of the enclosure of station n+1 (0: none)
    FieldOrValue doNotClose;
    FieldOrValue divert;
    std::array<FieldOrValue, kDivertBins> divertBin;
    FieldOrValue endOfJob;
    FieldOrValue docRef;
    StringC pageNumberField; // a field name, plain text
    StringC relationField;   // a field name, plain text
    FieldOrValue foldType;
    std::array<FieldOrValue, kFeatures> feature;
    FieldOrValue pagesPerFold;
    FieldOrValue pagesPerLetter;
    Stations enclosureWeight;
    Stations enclosureMaterialId;
    Stations enclosureFormat;
    Stations enclosureWidth; // lengths may carry a unit
    Stations enclosureHeight;
    Stations enclosureThickness;
    FieldOrValue singleChannel;
    FieldOrValue omrDesign;
    FieldOrValue dpdvFrei; // the postage flag of the older form
    FieldOrValue postalServiceProvider;
    FieldOrValue client;
    FieldOrValue shipmentClass;
    FieldOrValue action;
    FieldOrValue zipCode;
    FieldOrValue countryCode;
    FieldOrValue itProcessingDate;
    FieldOrValue postingDate;
    FieldOrValue windowDesign;
    FieldOrValue individualData;
    FieldOrValue premiumAddressId;
    FieldOrValue orderLabel;
    FieldOrValue envelope;
    FieldOrValue productionType;
    ListT<FieldOrValue> possibleEnvelopes;
    ListT<FieldOrValue> bzeConsolidatorIds;
    ListT<FieldOrValue> bzaConsolidatorIds;
};

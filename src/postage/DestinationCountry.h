#pragma once
// One run of consecutive shipments of a foreign sub-plan to one destination country, kept in the
// accounting store as a "DESTINATION" block inside its sub-plan. One country can have several runs.
#include <iosfwd>

#include "core/StringC.h"

class LineReaderC;

class DestinationCountry
{
  public:
    int Von = 0; // first shipment number of the run
    int Bis = 0; // last shipment number of the run
    StringC LKZ;

    // The lines after "DESTINATION {" up to and including the closing line. An unknown key ends the
    // run (-380).
    void Read(LineReaderC& reader);
    void Write(std::ostream& out, const StringC& indent) const;
};

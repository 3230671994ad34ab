#pragma once
// ProtokollVorkommenListC: the run's register of postage protocols placed into header and trailer
// data. A protocol of one type and id goes into the files of one job number only, the first that
// claims it, so that a consolidation shared by files of several job numbers is listed once.
#include "core/ListT.h"
#include "core/StringC.h"

class ProtokollVorkommenC
{
  public:
    StringC Protocol;
    StringC Type;
    StringC ID;
    StringC JobID;
};

class ProtokollVorkommenListC : public ListT<ProtokollVorkommenC>
{
  public:
    // True when the protocol is granted to the job number: the first claim of a type and id
    // records it, later claims are granted only to the same job number. An empty protocol text is
    // never granted and records nothing.
    bool setProtocolForSpezificJobID(StringC const& protocol, StringC const& type, StringC const& id,
                                     StringC const& jobID);
};

// One register per run; entries are only added. Tests start from an empty one with Flush().
extern ProtokollVorkommenListC ProtokollVorkommenList;

#pragma once
// The reference counters of the order documents, one per sender key ("AM_XML_MESSAGE",
// "AM_XML_ORDER", "AM_XML_KONSOLMSG", "SOFTWAREKONSOLIDIERERFILEID"), kept in the accounting store
// as the block "DATENAUSTAUSCHREFERENZPROABSENDERID". The postal operator refuses a reference it has
// seen, so a counter only ever moves on.
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class DatenaustauschreferenzProAbsenderID
{
  public:
    DatenaustauschreferenzProAbsenderID() = default;
    explicit DatenaustauschreferenzProAbsenderID(const StringC& absenderID)
        : AbsenderID(absenderID), Referenz(1)
    {
    }

    StringC AbsenderID;
    int Referenz = 0; // the last reference given
};

// Owns its counters, in store order; look-ups take the first counter of a key.
class DatenaustauschreferenzProAbsenderIDList : public ListT<DatenaustauschreferenzProAbsenderID>
{
  public:
    static constexpr int kLargestReferenz = 99999999; // eight digits in the order documents

    // The next reference of the key: 1 for a new key, after 99999999 again 1.
    int getNextReferenz(const StringC& absenderID);

    // The lines after the opening line up to and including the closing line. A line without a
    // reference, or whose reference is not a whole number, ends the run (-380).
    void Read(LineReaderC& reader);
    // The whole block, also when empty.
    void Write(std::ostream& out, const StringC& indent) const;

    // No counters: for tests and for a store read again.
    void reset();

  private:
    DatenaustauschreferenzProAbsenderID& append(const DatenaustauschreferenzProAbsenderID& counter);

    // The first counter of each key, so that drawing a reference never walks the list.
    std::unordered_map<std::u16string, int> first_;
};

/*
 * Keeps a list of counters together with an index from a key to the position of its first counter.
 * Both getNextReferenz and Read add through append, which fills list and index together, so the
 * positions stay right as long as entries are not removed or reordered. Write puts out the block
 * that Read takes back.
 */
#include "postage/DatenaustauschreferenzProAbsenderIDList.h"

#include "core/LineReaderC.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

namespace {

const char16_t kObjectName[] = u"DatenaustauschreferenzProAbsenderID";

} // namespace

DatenaustauschreferenzProAbsenderID&
DatenaustauschreferenzProAbsenderIDList::append(const DatenaustauschreferenzProAbsenderID& counter)
{
    // count() is taken before Add and so is the position the new counter gets. emplace leaves an
    // existing key alone, which keeps the first counter of a duplicate key in force.
    first_.emplace(std::u16string(counter.AbsenderID.view()), count());
    return Add(counter);
}

int DatenaustauschreferenzProAbsenderIDList::getNextReferenz(const StringC& absenderID)
{
    const auto found = first_.find(std::u16string(absenderID.view()));
    if (found == first_.end())
        return append(DatenaustauschreferenzProAbsenderID(absenderID)).Referenz;
    DatenaustauschreferenzProAbsenderID& counter = (*this)[found->second];
    counter.Referenz = counter.Referenz >= kLargestReferenz ? 1 : counter.Referenz + 1;
    return counter.Referenz;
}

void DatenaustauschreferenzProAbsenderIDList::Read(LineReaderC& reader)
{
    StringC line;
    while (postage::nextStoreLine(reader, line)) {
        const postage::LineWords words = postage::wordsOf(line);
        DatenaustauschreferenzProAbsenderID counter;
        if (words.second.is_null() || !postage::readWholeNumber(words.second, counter.Referenz))
            postage::refuseStoreLine(kObjectName);
        counter.AbsenderID = words.first;
        append(counter);
    }
}

void DatenaustauschreferenzProAbsenderIDList::Write(std::ostream& out, const StringC& indent) const
{
    postage::writeStoreLine(out, indent, "DATENAUSTAUSCHREFERENZPROABSENDERID {");
    const StringC inner = indent + StringC(u"  ");
    for (int i = 0; i < count(); ++i) {
        const DatenaustauschreferenzProAbsenderID& counter = (*this)[i];
        postage::writeStoreLine(out, inner,
                                counter.AbsenderID + StringC(u" ") + StringC(counter.Referenz, 10));
    }
    postage::writeStoreLine(out, indent, "}");
}

void DatenaustauschreferenzProAbsenderIDList::reset()
{
    // Both must go together: a position left in the index would point into an emptied list.
    Flush();
    first_.clear();
}

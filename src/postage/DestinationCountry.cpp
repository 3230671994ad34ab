/*
 * Reads and writes one shipment run as a block of VON, BIS and LKZ lines. Read expects the caller
 * to have taken the opening line, which Write puts out itself.
 */
#include "postage/DestinationCountry.h"

#include "core/LineReaderC.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

namespace {

// The block stands inside a sub-plan, whose message names a faulty line.
const char16_t kObjectName[] = u"Teilversandplan";

} // namespace

void DestinationCountry::Read(LineReaderC& reader)
{
    postage::KeywordAndRest entry;
    // The keys can come in any order, and a repeated one overwrites. An absent key leaves its
    // member as it was, so a used object can keep old values.
    while (postage::nextStoreEntry(reader, entry)) {
        if (entry.keyword == u"VON")
            Von = postage::readInt(entry.rest);
        else if (entry.keyword == u"BIS")
            Bis = postage::readInt(entry.rest);
        else if (entry.keyword == u"LKZ")
            LKZ = entry.rest;
        else
            postage::refuseStoreLine(kObjectName);
    }
}

void DestinationCountry::Write(std::ostream& out, const StringC& indent) const
{
    postage::writeStoreLine(out, indent, "DESTINATION {");
    const StringC inner = indent + StringC(u"  ");
    postage::writeStoreLine(out, inner, "VON", Von);
    postage::writeStoreLine(out, inner, "BIS", Bis);
    postage::writeStoreLine(out, inner, StringC(u"LKZ ") + LKZ);
    postage::writeStoreLine(out, indent, "}");
}

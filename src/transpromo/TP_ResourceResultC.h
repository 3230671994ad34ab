#pragma once
// One TransPromo resource result: the resource chosen (or evaluated) for a field or layout area of a
// page or sub-form row, with its "^RF" line in the records of parked documents.
#include <cstdint>
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"

class TP_ResourceResultC
{
  public:
    TP_ResourceResultC() = default;
    explicit TP_ResourceResultC(int32_t resource) : resourceIndex(resource) {}
    TP_ResourceResultC(int32_t resource, StringC const& place) : resourceIndex(resource), placeName(place) {}
    TP_ResourceResultC(int32_t resource, StringC const& content, StringC const& place)
        : resourceIndex(resource), placeName(place), contentText(content)
    {
    }

    void init() { *this = TP_ResourceResultC(); }

    // Appends "^RF <resource> <base64 content> <base64 place>\n" to `out` and returns it; an empty
    // text gives an empty word.
    StringC& ToSerialized(StringC& out) const;
    // Reads the result from its one line; nothing more is read from the stream. The owner and entry
    // indexes are not in the line and return to -1.
    void FromSerialized(std::istream& stream, StringC const& line);

    int32_t resourceIndex = 0;
    int32_t ownerIndex = -1; // the supplement (or white-space wrapper) that produced the result
    int32_t entryIndex = -1; // the entry inside a white-space wrapper
    StringC placeName;
    StringC contentText;
};

// The results of a document page or sub-form row; the set owns its results.
class TP_ResourceResultSetC : public ListT<TP_ResourceResultC>
{
  public:
    TP_ResourceResultSetC() : ListT<TP_ResourceResultC>(4) {}
};

namespace transpromo {

// Deletes every result whose resource an earlier result of the list already names: a resource is
// placed once, by the result that came first.
void removeDuplicateResources(ListT<TP_ResourceResultC>& results);

// Appends the Base64 of the text's UTF-8 bytes, without line breaks.
void appendBase64Word(StringC& out, StringC const& text);
// The text whose UTF-8 bytes the Base64 word spells; an empty word gives the empty text.
StringC textOfBase64Word(std::u16string_view word);

} // namespace transpromo

#pragma once
// One digital signature of a PDF document's form, as the reader core hands it out.
//
// The kit exports a class of the same name, so ours lives in the reader's namespace.
#include <array>
#include <string>

namespace pdfin {

struct SignatureInfo
{
    // A signature dictionary holds the offsets and lengths of the signed byte ranges; two ranges
    // (four numbers) are usual, the record keeps room for ten.
    static constexpr int byteRangeSlots = 20;

    // 1 when a reference dictionary of the signature uses the DocMDP transform, else 0;
    // 2 marks the empty record that a failed query answers.
    int docMDP = 2;
    std::array<int, byteRangeSlots> byteRange{};
    // The length of the ByteRange array, which may exceed the slots.
    int byteRangeCount = 0;
    std::string contents; // the signature value, raw bytes including zero bytes
    std::string subFilter;
    std::string filter;
    std::string name;
    std::string signingTime; // in the reader's fixed date form
    std::string reason;
    std::string location;
};

} // namespace pdfin

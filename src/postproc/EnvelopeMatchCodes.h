#pragma once
// The two match codes of a letter that its envelope record keeps in unnamed working slots (the
// record carries only the 16 and 8 codes by name, and writes neither slot): this is the one place
// that says which slot holds which code.
#include "outdoc/EnvelopeInfo.h"

namespace envelope_fields {

// The code of the range 1..63.
inline int32_t& MatchCode64(EnvelopeInfo& info) { return info.workNumbers[0]; }
// The code of the range 1..31.
inline int32_t& MatchCode32(EnvelopeInfo& info) { return info.workNumbers[1]; }

} // namespace envelope_fields

#pragma once
// The text form of the identifier leaves with attributes: 'value,scheme' and the like. The text is
// trimmed as a whole and cut at every separator, empty pieces dropped; the pieces keep their blanks.
#include "core/ListT.h"
#include "core/StringC.h"

inline ListT<StringC> ZUGFeRD_IdentifierTokens(const StringC& text, const char16_t* separators)
{
    StringC trimmed = text;
    trimmed.trim();
    ListT<StringC> tokens;
    trimmed.tokenizer(separators, tokens, true);
    return tokens;
}

inline StringC ZUGFeRD_Trimmed(const StringC& text)
{
    StringC trimmed = text;
    trimmed.trim();
    return trimmed;
}

#pragma once
// The characters XML 1.0 can carry. Values from documents and stores can hold others (most C0
// controls, U+FFFE, U+FFFF, unpaired surrogates), and one of them makes a whole XML document
// unreadable for its receiver; the writers of such documents pass their texts through here.
#include "core/StringC.h"

// Whether the text holds a character XML 1.0 cannot carry; the common case is answered without
// copying.
bool XmlNeedsCleaning(const StringC& text);

// The text without the characters XML 1.0 cannot carry; an unpaired surrogate becomes U+FFFD.
StringC XmlCleaned(const StringC& text);

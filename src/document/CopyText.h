#pragma once
// The copy texts printed on document copies (COPYTEXT) and the safe form of a document name for file
// names.
#include "core/StringC.h"

// `name` without blanks, ".", ":", "/", "\", "*", "?", "<", ">", carriage returns and line feeds.
StringC ConvertDocName(StringC& name);
// The copy text of the copy with index `copyIndex` (0 the original): a comma-separated text gives its
// piece `copyIndex`; a single text applies to every copy but the original, or to all when it holds
// "%P"; the copy-number placeholders are replaced and the result trimmed. Empty when nothing applies.
StringC BuildCopyText(StringC& copyText, int copyIndex);
// Replaces "%C" (any case) by the copy index and "%P" (any case) by the copy index plus one.
void SubsCopyText(StringC& text, int& copyIndex);

#pragma once
// The two small text forms the template's text properties share: the declarations of an XHTML
// "style" attribute, and the warning for template features this program does not draw yet.
#include "core/StringC.h"

#include <utility>
#include <vector>

// The declarations of a style text: split at ";" (empty pieces dropped), each at ":" (empty pieces
// kept), name and value the first two pieces with blanks trimmed; a declaration without ":" has an
// empty value.
std::vector<std::pair<StringC, StringC>> styleDeclarations(const StringC& style);

// A warning, written once per run, that a feature of a template is not supported yet; reading
// goes on without it.
void warnNotSupportedYet(const char16_t* english, const char16_t* german);

#pragma once
// The code-page tables of the data-stream readers: the code-page numbers that caret-statement input
// ("-ASS" of a ^JOB line, "^symbolset") and SAP RDI input give, and the code-page names they stand
// for. Each table ends with an empty row; rows are searched from the top and the first equal number
// wins, so a number listed twice keeps its first name.
#include "core/StringC.h"

struct CodePageTransformationRow
{
    const char16_t* number;
    const char16_t* name;
};

extern const CodePageTransformationRow JF_CodePage_Transformation[];
extern const CodePageTransformationRow RDI_CodePage_Transformation[];

// The name the table gives a number; empty when no row holds it.
StringC CodePageNameOf(const CodePageTransformationRow* table, const StringC& number);

#pragma once
// The password pair that the reader core hands the PDF-parsing kit when the open options name none.
//
// Input files made by the product's own PDF output are encrypted with a system password pair; the
// reader tries that pair on every file opened without explicit passwords. The pair is a setting, so
// an installation replaces the shipped default (the owner password follows the system password of
// the PDF settings). Passwords are secrets: nothing here or in the reader writes them to a log,
// a message or a file.
#include <string>

namespace pdfin {

struct PDFReaderPasswordPair
{
    std::string user;
    std::string owner;
};

// The pair in force; the shipped default until set.
const PDFReaderPasswordPair& defaultOpenPasswords();

void setDefaultOpenPasswords(PDFReaderPasswordPair pair);

// Back to the shipped default (tests).
void resetDefaultOpenPasswords();

} // namespace pdfin

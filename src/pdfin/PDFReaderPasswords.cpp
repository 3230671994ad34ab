#include "pdfin/PDFReaderPasswords.h"

namespace pdfin {
namespace {

// The shipped pair: 16 ASCII characters each. Existing installations encrypt their output with
// it, so the default must stay as it is.
PDFReaderPasswordPair shippedPair()
{
    return {.user = "QUIRN_Velmost7.6", .owner = "QUIRN_Velmost4.2"};
}

PDFReaderPasswordPair& currentPair()
{
    static PDFReaderPasswordPair pair = shippedPair();
    return pair;
}

} // namespace

const PDFReaderPasswordPair& defaultOpenPasswords()
{
    return currentPair();
}

void setDefaultOpenPasswords(PDFReaderPasswordPair pair)
{
    currentPair() = std::move(pair);
}

void resetDefaultOpenPasswords()
{
    currentPair() = shippedPair();
}

} // namespace pdfin

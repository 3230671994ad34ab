/*
 * Keeps the error's text ready: the constructors and the setter rebuild one UTF-8 string, so
 * what() can return it without allocating.
 */
#include "kits/pdfkit/KitError.h"

#include "kits/pdfkit/KitText.h"

#include <utility>

namespace pdfkit {

KitError::KitError(int errnum, std::u16string apiname, std::u16string errmsg)
    : errnum_(errnum), apiname_(std::move(apiname)), errmsg_(std::move(errmsg))
{
    buildWhat();
}

KitError::KitError(int errnum, const std::string& utf8_message)
    : errnum_(errnum), errmsg_(fromUtf8(utf8_message))
{
    buildWhat();
}

void KitError::setApiname(std::u16string apiname)
{
    apiname_ = std::move(apiname);
    // May invalidate a pointer that an earlier what() returned.
    buildWhat();
}

void KitError::buildWhat()
{
    // While the operation name is still empty, number 1102 gives "[1102] : message".
    what_ = "[" + std::to_string(errnum_) + "] " + toUtf8(apiname_) + ": " + toUtf8(errmsg_);
}

} // namespace pdfkit

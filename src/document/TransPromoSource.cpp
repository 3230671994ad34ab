/*
 * Keeps the source in one process-wide pointer, null until set; a later call replaces the earlier
 * one.
 */
#include "document/TransPromoSource.h"

namespace {

TransPromoSourceI* registeredSource = nullptr;

} // namespace

TransPromoSourceI::~TransPromoSourceI() = default;

TransPromoSourceI* GetTransPromoSource()
{
    return registeredSource;
}

void SetTransPromoSource(TransPromoSourceI* source)
{
    registeredSource = source;
}

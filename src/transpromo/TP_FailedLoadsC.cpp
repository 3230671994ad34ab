/*
 * Keeps the first error text recorded for a key; later ones are dropped.
 */
#include "transpromo/TP_FailedLoadsC.h"

#include <memory>

void TP_FailedLoadsC::add(const StringC& key, const StringC& errorText)
{
    if (failures_.Find(key) == nullptr)
        failures_.AddAsPointer(std::make_unique<TP_FailedLoadC>(key, errorText));
}

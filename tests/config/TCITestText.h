// Small text helpers the TCI reader tests share: the stored TCI fixture files and lists shown as
// one line.
#pragma once

#include "TCITesting.h"

#include <string>

#include "config/FieldOrValue.h"
#include "core/ListT.h"

// The text of the TCI fixture file of that name.
inline std::string fixture(const std::string& name)
{
    return ScratchDirectory::read(std::string(BREVANTIS_TEST_DATA) + "/tci/" + name);
}

// The values of the list, joined with '|'.
inline std::string values(const ListT<FieldOrValue>& list)
{
    std::string joined;
    for (int i = 0; i < list.count(); ++i)
        joined += (i > 0 ? "|" : "") + narrow(list[i].GetValue());
    return joined;
}

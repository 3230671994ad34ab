#pragma once

// The table of named character entities behind EntityExchange; data in EntityTables.cpp.

struct EntityName
{
    const char16_t* name; // bare name, without '&' and ';'
    char16_t value;       // the character the name stands for
};

// Sorted by the names' UTF-16 units; the last entry has an empty name and is not counted.
extern const EntityName EntityNames[];
extern const int EntityNamesSize;

#pragma once
// Element names made from data (volume fields, archive index entries): a name that is no XML Name
// would make the whole file unreadable for every consumer, so each offending character is replaced.
#include "core/StringC.h"

// `name` with every character an XML Name cannot hold at its place replaced by "_"; "_" for an
// empty name.
StringC XMLElementName(const StringC& name);

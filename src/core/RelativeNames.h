#pragma once
// File names taken from document data must stay inside the directories they are looked up in.
#include <string_view>

// True for a name that leaves the directory it is looked up in: an absolute path ('/' or '\' in
// front), one with a drive ("C:..."), or one with a ".." step between its separators.
bool climbsOrIsAbsolute(std::u16string_view name);

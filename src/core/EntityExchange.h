#pragma once

// The character of a named entity ("amp", "euro", "FNC1", ...), given the bare NUL-terminated name
// without '&' and ';'; names match exactly, case included. 0 when the name is unknown.
char16_t EntityExchange(const char16_t* name);

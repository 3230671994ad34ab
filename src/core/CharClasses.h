#pragma once

// Character classes of UTF-16 units and small helpers for NUL-terminated texts.

// Unicode white space: TAB..CR, blank, NEL, no-break space, the Ogham and Mongolian separators, the
// typographic spaces U+2000..U+200A, line and paragraph separators, narrow no-break space, medium
// mathematical space and the ideographic space. Zero-width space and the byte-order mark are not.
bool isWhiteSpace(char16_t c);

// The platform's wide-character classes under the character-type locale of the environment.
bool isDigit(char16_t c);
bool isAlnum(char16_t c);
bool isAlpha(char16_t c);

// Units (or bytes) before the first 0.
int CstringLength(const char* text);
int CstringLength(const char16_t* text);
int CstringLength(const unsigned short* text);

// Copies n 16-bit units; returns dst.
void* wcharcpy(void* dst, const void* src, unsigned long n);

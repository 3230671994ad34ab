#pragma once

// Character classes of UTF-16 units and small helpers for NUL-terminated texts.

// Unicode white space: TAB..CR, blank, NEL, no-break space, the Ogham and Mongolian separators, the
// typographic spaces U+2000..U+200A, line and paragraph separators, narrow no-break space, medium
// mathematical space and the ideographic space. Zero-width space and the byte-order mark are not.
bool isWhiteSpace(char16_t c);

// Classes and case of characters (a UTF-16 unit of the basic plane is the character itself) are
// Unicode's in every environment, taken from the C library's tables for C.UTF-8 whatever the process
// locale is: one job gives the same names on every machine. A lone surrogate is no letter or digit
// and has no other case.
bool isDigit(char32_t c);
bool isAlnum(char32_t c);
bool isAlpha(char32_t c);
char32_t upperCaseOf(char32_t c);
char32_t lowerCaseOf(char32_t c);

// The value of an ASCII hex digit of either case, or -1.
int hexDigitValue(char16_t c);

// Units (or bytes) before the first 0.
int CstringLength(const char* text);
int CstringLength(const char16_t* text);
int CstringLength(const unsigned short* text);

// Copies n 16-bit units; returns dst.
void* wcharcpy(void* dst, const void* src, unsigned long n);

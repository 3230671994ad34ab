#pragma once

// The code-page converter: bytes of a numbered code page into UTF-16 units, and the names by which
// configuration files and options name a code page. The numbers are also the code-page tags of
// BytestringC:
//   2 ASCII, 999 ISO 8859-1, 1000..1037 single-byte pages on an ASCII base,
//   2000..2040 EBCDIC pages, 2900..2999 EBCDIC pages with the euro sign, 3000..3003 double-byte
//   pages (Big5, GBK, Korean, Shift-JIS in their Windows forms).
// Any other number converts to empty text.

// The number of a lower-case code-page name ("cp1252" -> 1011); -1 when the name is unknown. The
// comparison is exact and case-sensitive: callers normalise first.
int CPConv_GetCodePageNoByName(const char* name);

// Converts n bytes of src in the code page into UTF-16 units in dst, which has room for n + 1
// units, writes a terminating 0 unit and returns the number of units written.
int CPConv_From_CodePage2UCS(const char* src, int n, int codePage, char16_t* dst);
int CPConv_From_CodePage2UCS_nat(const char* src, int n, int codePage, unsigned short* dst);

// The same with the code page given by name; an unknown name converts to empty text.
int CPConv_From_CodePageName2UCS(const char* src, int n, const char* name, char16_t* dst);
int CPConv_From_CodePageName2UCS_nat(const char* src, int n, const char* name, unsigned short* dst);

#include "core/CharClasses.h"

#include <cstring>
#include <cwctype>

bool isWhiteSpace(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85)
        return false;
    switch (c) {
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool isDigit(char16_t c)
{
    return std::iswdigit(static_cast<wint_t>(c)) != 0;
}

bool isAlnum(char16_t c)
{
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

bool isAlpha(char16_t c)
{
    return std::iswalpha(static_cast<wint_t>(c)) != 0;
}

int CstringLength(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

int CstringLength(const char16_t* text)
{
    const char16_t* end = text;
    while (*end != 0)
        ++end;
    return static_cast<int>(end - text);
}

int CstringLength(const unsigned short* text)
{
    const unsigned short* end = text;
    while (*end != 0)
        ++end;
    return static_cast<int>(end - text);
}

void* wcharcpy(void* dst, const void* src, unsigned long n)
{
    std::memmove(dst, src, n * sizeof(char16_t));
    return dst;
}

/*
 * Answers questions about single characters and measures or copies raw text. White space and hex
 * digits are decided by fixed comparisons, while digits, letters and case go through one locale
 * object that the first such call loads and later calls share. When no locale could be loaded, the
 * same calls fall back to the plain C library functions, which follow the process locale.
 */
#include "core/CharClasses.h"

#include <locale.h>
#include <wctype.h>

#include <cstring>
#include <cwctype>
#include <initializer_list>

bool isWhiteSpace(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    // Units 0x21 to 0x84 are settled here, so printable ASCII never reaches the switch.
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

namespace {

// The character types of C.UTF-8, loaded once. A system without that locale takes another UTF-8
// one, whose character types are the same Unicode tables; one without any keeps the process's own,
// which is all it has.
locale_t unicodeCharacterTypes()
{
    // A static local is initialised once even when several threads arrive together. The locale is
    // never freed, because it stays in use until the process ends.
    static const locale_t types = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (const locale_t loaded = ::newlocale(LC_CTYPE_MASK, name, locale_t{}))
                return loaded;
        return locale_t{};
    }();
    return types;
}

wint_t wide(char32_t c)
{
    return static_cast<wint_t>(c);
}

} // namespace

int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    // For example u'C' gives 67 - 65 + 10 = 12.
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

bool isDigit(char32_t c)
{
    const locale_t types = unicodeCharacterTypes();
    return (types != locale_t{} ? ::iswdigit_l(wide(c), types) : std::iswdigit(wide(c))) != 0;
}

bool isAlnum(char32_t c)
{
    const locale_t types = unicodeCharacterTypes();
    return (types != locale_t{} ? ::iswalnum_l(wide(c), types) : std::iswalnum(wide(c))) != 0;
}

bool isAlpha(char32_t c)
{
    const locale_t types = unicodeCharacterTypes();
    return (types != locale_t{} ? ::iswalpha_l(wide(c), types) : std::iswalpha(wide(c))) != 0;
}

char32_t upperCaseOf(char32_t c)
{
    const locale_t types = unicodeCharacterTypes();
    return static_cast<char32_t>(types != locale_t{} ? ::towupper_l(wide(c), types) : std::towupper(wide(c)));
}

char32_t lowerCaseOf(char32_t c)
{
    const locale_t types = unicodeCharacterTypes();
    return static_cast<char32_t>(types != locale_t{} ? ::towlower_l(wide(c), types) : std::towlower(wide(c)));
}

int CstringLength(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

int CstringLength(const char16_t* text)
{
    // The scan has no bound of its own: text must be non-null and end in a 0 unit.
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
    // n counts units, not bytes, so 3 units move 6 bytes; memmove lets the two ranges overlap.
    std::memmove(dst, src, n * sizeof(char16_t));
    return dst;
}

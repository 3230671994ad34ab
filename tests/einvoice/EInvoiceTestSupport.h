#pragma once
// Small helpers of the e-invoice tests: values lists, UTF-8 views and the expectation of a thrown
// e-invoice error with its English text.
#include "einvoice/core/ZUGFeRD_ExceptionC.h"
#include "einvoice/core/ZUGFeRD_URLsC.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace einvoice_test {

inline std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

inline ListT<StringC> valuesOf(std::initializer_list<const char16_t*> texts)
{
    ListT<StringC> values;
    for (const char16_t* text : texts)
        values.Add(StringC(text));
    return values;
}

inline ZUGFeRD_URLsC pathOf(const char16_t* text)
{
    ZUGFeRD_URLsC path;
    path.set(StringC(text));
    return path;
}

// Runs `call` and returns the e-invoice error it throws; fails the test when it throws none.
template <class Call> ZUGFeRD_ExceptionC thrownBy(Call&& call)
{
    try {
        call();
    } catch (const ZUGFeRD_ExceptionC& error) {
        return error;
    }
    ADD_FAILURE() << "no e-invoice error was thrown";
    return ZUGFeRD_ExceptionC(0, StringC(), StringC());
}

} // namespace einvoice_test

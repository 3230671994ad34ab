#pragma once
// The line rules of the LOCALES object of the application ini file and of every block inside it:
// empty lines are skipped, a line that begins with '}' closes the block (the rest of it is
// ignored), the keyword is the first blank-separated word upper-cased, values keep their case.
// The end of the input before the closing line ends the run with -105, a keyword the block does
// not know with -104; the messages name the block.
#include "core/StringC.h"

class ILineReader;

struct LocaleBlockLineC
{
    StringC keyword; // upper-cased
    StringC second;  // the second blank-separated word, empty when there is none
    StringC third;   // the third blank-separated word, empty when there is none
    StringC rest;    // everything after the keyword, blanks stripped at both ends
};

class LocaleBlockReaderC
{
  public:
    // object: the block's name in messages ("Locales", "Locale", "DatePatterns", ...).
    LocaleBlockReaderC(ILineReader& reader, const char16_t* object) : reader_(reader), object_(object) {}

    // The next line of the block; false once the closing line has been read.
    bool next(LocaleBlockLineC& line);
    // Ends the run: the current line's keyword is not one of the block's.
    [[noreturn]] void unexpected(const LocaleBlockLineC& line);

    ILineReader& reader() { return reader_; }

  private:
    ILineReader& reader_;
    const char16_t* object_;
};

#pragma once
// The stream of content lines of a control file, for readers that need nothing else of the line
// reader (the locale readers). LineReaderC is the one implementation.
class StringC;

class ILineReader
{
  public:
    virtual ~ILineReader();
    // Where the current line came from, for messages: "<line number> (<full file name>)".
    virtual StringC getPosition() = 0;
    // True when every line has been delivered.
    virtual bool eof() = 0;
    // The next content line; empty at the end of input.
    virtual StringC& read_line() = 0;
    // The line read_line returned last.
    virtual StringC& getLine() = 0;
    virtual const StringC& getLine() const = 0;
};

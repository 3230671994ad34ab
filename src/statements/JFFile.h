#pragma once
// JFFile: the reader of JetForm-style data streams, a text file of caret commands ("^job",
// "^field", "^global", "^item", "^group", ...), each on a line beginning with '^' and followed where
// needed by value lines. GetNextJFCommand returns one command at a time as a JFStatement whose kind
// is the command's code; the stream readers build documents from them and the variable-file reader
// reads its files with it.
//
// Lines are read through the caller's byte string, whose code page decodes them (a byte-order mark
// switches it); "-ASS" options of "^job" and the "^symbolset" command switch that code page.
#include <cstdint>
#include <fstream>

#include "core/StringC.h"
#include "statements/JFStatement.h"

class BytestringC;

class JFFile : public std::ifstream
{
  public:
    // The COMMONSETTINGS switches of the TCI file that change what commands give.
    struct Settings
    {
        bool resolveEntities = false;   // RESOLVEENTITYS: character entities in values are resolved
        bool groupsAsPositions = false; // groups read as positions: "^group" gives kind 5, "^endgroup" 6
        bool resolveInlineEntities = false; // ALLOWINLINEENTITIES: inline escapes in values are resolved
        // Switches the code page of the lines for "-ASS" and "^symbolset"; null: the name given is set
        // on the caller's byte string as it stands.
        void (*switchCodePage)(StringC const& name) = nullptr;
    };

    // Opens the file (name in the local code page) for reading; test is_open().
    explicit JFFile(StringC const& fileName);
    JFFile(StringC const& fileName, Settings settings);

    // The next command; kind 0 for commands that carry nothing, unknown words and the end of the file.
    JFStatement GetNextJFCommand(BytestringC& bytes);

    // Lines read so far.
    int64_t linesRead() const { return lines_read_; }
    // Nothing is left to read: the stream has ended and no command line is pending.
    bool ended() const { return !good() && pending_.is_null(); }
    StringC const& fileName() const { return name_; }

  private:
    // Reads one line into `line`; false when nothing could be read (the end of the file).
    bool readLine(BytestringC& bytes, StringC& line);
    // Fills the command of a "^field" or "^global" line from the value lines that follow.
    void readValue(BytestringC& bytes, JFStatement& command);
    void readJobOptions(BytestringC& bytes, StringC const& options, JFStatement& command);
    void switchCodePage(BytestringC& bytes, StringC const& name) const;

    Settings settings_;
    StringC pending_; // a command line read ahead while collecting a value; empty when none
    StringC name_;
    int64_t lines_read_ = 0;
    bool malformed_reported_ = false;
};

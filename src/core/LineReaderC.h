#pragma once
// The line reader of every control file (application ini, TCI, font ini and the further ini
// files).
//
// It turns the physical lines of a file and of the files it includes into a stream of content
// lines: comments and empty lines are dropped, "*include " lines are followed (with an optional
// section and include variables), each line is converted from its file's code page, control
// characters are blanked, blanks trimmed and character entities resolved. The object syntax of
// the files is the business of the readers that consume the lines.
//
// The reader is a stack of open files: index 0 is the main file, the last entry the file being
// read. Include failures end the run with -4 or -5 through the event log.
#include "core/BytestringC.h"
#include "core/ILineReader.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderFileC;

// One include variable; names are kept upper-cased.
struct LineReaderVariableC
{
    StringC name;
    StringC value;
};

// The include variables of a reader ("@NAME" in an include line), set by the application driver
// from the -ADV options. Owns its entries.
class LineReaderVariablesC : public ListT<LineReaderVariableC>
{
  public:
    // Gives the variable of the upper-cased name the value, appending it when it is new.
    void set(const StringC& name, const StringC& value);
    // The index of the variable whose name is the upper-cased name, or -1.
    int find(const StringC& name) const;
};

// The code page of all control files (option -AIC); empty unless set.
extern StringC LineReaderCodePage;
// The directive openings, each with its trailing blank, compared case-sensitively at the start of
// a line that begins with "*".
extern const StringC LRINCLUDE;
extern const StringC LRSECSTART;
extern const StringC LRSECSTOP;

// Owns the files on its stack; they are closed and freed when popped, by close() and with the
// reader.
class LineReaderC : public ListT<LineReaderFileC>, public ILineReader
{
  public:
    LineReaderC();
    ~LineReaderC() override;
    LineReaderC(const LineReaderC&) = delete;
    LineReaderC& operator=(const LineReaderC&) = delete;

    // Closes whatever is open, sets entity resolution and opens the main file; false when it
    // cannot be opened (the caller reports it and does not read).
    bool open(const StringC& name, bool resolveEntities);
    bool is_open() const;
    bool fail() const;
    void close();

    StringC& read_line() override;
    bool eof() override;
    StringC getPosition() override;
    // The name the main file was opened with.
    const StringC& mainName() const { return main_name_; }
    StringC& getLine() override { return line_; }
    const StringC& getLine() const override { return line_; }

    void init() { resolve_entities_ = true; }
    void setResolveEntities(bool on) { resolve_entities_ = on; }
    bool getResolveEntities() const { return resolve_entities_; }
    // The code page of included files while LineReaderCodePage is not set.
    void setCodePage(const StringC& name);

    // Directories searched for included files after those of the including files; each ends with
    // "/" (whoever fills the list appends it). Kept across passes.
    ListT<StringC>& includeDirectories() { return include_directories_; }
    const ListT<StringC>& includeDirectories() const { return include_directories_; }
    LineReaderVariablesC& includeVariables() { return variables_; }
    const LineReaderVariablesC& includeVariables() const { return variables_; }

  private:
    // What a physical line is, judged by its first character before trimming.
    enum class LineKind {
        Content,
        Comment, // begins with "*" or "#": never delivered, may be a directive
    };

    LineReaderFileC& current() { return (*this)[count() - 1]; }
    LineReaderFileC& pushFile(bool mainFile);
    void popFile();
    void finishFileAtEnd();
    LineKind readPhysicalLine(LineReaderFileC& file);
    void splitWords();
    void handleComment();
    void followInclude();
    void startSection();
    void stopSection();
    StringC includeFileName(const StringC& word, const StringC& position);
    StringC includeSection(const StringC& word, const StringC& position);

    StringC line_;
    LineReaderVariablesC variables_;
    StringC main_name_;
    ListT<StringC> include_directories_;
    bool resolve_entities_ = true;
    ListT<StringC> words_;
    BytestringC code_page_;
};

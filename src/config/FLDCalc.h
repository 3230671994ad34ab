#pragma once
// The Calc lines of CALC, BEFORECALC and AFTERCALC blocks, and the Calc settings and conditions of
// the control files: each text is compiled once when its control file is read and evaluated for
// every document. A text that does not compile ends the run (exit code -105) with the compiler's
// message, naming where the text stands, so that no run starts with a block it cannot compute.
#include "core/ListT.h"
#include "core/StringC.h"
#include "statements/PNC.h"

class JFStatementListReferenceList;
class LineReaderC;

// The exit code of a Calc text that does not compile.
inline constexpr int kCalcSyntaxExitCode = -105;

// One compiled line of a CALC block.
class FLDCalc
{
  public:
    // Compiles one line; `location` is the line reader's position text. A syntax error ends the run.
    // Returns whether the line is an assignment worth keeping (a target and an expression).
    bool Read(StringC const& line, StringC const& location);
    // Evaluates the line and stores its value through the scopes.
    void Process(JFStatementListReferenceList const& scopes) const;
    PNC const& Root() const { return root_; }

  private:
    PNC root_;
};

// The compiled lines of one block, in the order of the lines.
class FLDCalcListType : public ListT<FLDCalc>
{
  public:
    // Compiles one line of the block and keeps it when it is an assignment.
    void Read(StringC const& line, StringC const& location);
    // Runs every kept line in order.
    void Process(JFStatementListReferenceList const& scopes) const;

    // --- reading a whole block from a control file (FLDCalcBlockC.cpp) ---
    // Reads the lines after the block's opening line up to and including its closing line; the end
    // of the file inside the block ends the run (-105).
    void Read(LineReaderC& reader);
};

// Settings (FieldOrValue) and recognition conditions (RecognitionC) have files of their own; they are
// included here for the readers that know them from this header.
#include "config/FieldOrValue.h"
#include "config/RecognitionC.h"

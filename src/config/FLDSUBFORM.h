#pragma once
// One SUBFORM object of the TCI file: the settings with which the layout turns a data position entry
// (or a table's header, trailer and page rows) into a row of a design sub-form. Every setting is read
// once with the TCI file as a literal or a Calc expression and evaluated per entry by the layout.
//
// The object owns all its members. Positions and tables read SUBFORM bodies through Read; positions
// made from a design sub-form get a default object that only names the sub-form.
#include <cstdint>

#include "config/FLDCalc.h"
#include "config/FieldOrValue.h"
#include "config/PositionLink.h"
#include "config/RecognitionC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class JFStatementListReferenceList;
class LineReaderC;

// A field the layout copies into the row, with the number it passes along (0 when none is given).
struct FLDSUBFORMField
{
    StringC name; // upper-case
    int32_t number = 0;
};

class FLDSUBFORM
{
  public:
    // Print modes (DOPRINT) and page-break codes (PAGEBREAK) run from 0 to this.
    static constexpr int kMaxPrintMode = 3;
    static constexpr int kMaxPageBreak = 3;

    FLDSUBFORM();
    FLDSUBFORM(FLDSUBFORM const&) = delete;
    FLDSUBFORM& operator=(FLDSUBFORM const&) = delete;

    // Reads the body after the opening line up to and including its closing line; returns 1 there.
    // An unknown keyword or the end of the file inside the body ends the run.
    int Read(LineReaderC& reader);

    // The design sub-form to use, from TCI text; `position` is where the text stood, for the
    // messages of the Calc compiler.
    void SetSubformNo(StringC const& value, StringC const& position);
    // True when the name is an expression or a literal that is not empty.
    bool IsSubformNoSet() const { return subformNo_.IsSet(); }
    // The name evaluated in the scopes.
    StringC GetSubformNo(JFStatementListReferenceList& scopes) const;
    // The name as written in the TCI file (an expression's text for an expression).
    bool IsSubformNoValueEmpty() const { return subformNoText_.is_null(); }
    StringC GetSubformNoValue() const { return subformNoText_; }

    ListT<FLDSUBFORMField> fields;   // FIELDS, in order
    FieldOrValue table;              // TABLE: the name of a TABLE object, upper-case
    FieldOrValue wrapTable;          // WRAPTABLE, upper-case
    FieldOrValue tableControl;       // TABLECONTROL: 0 or 1
    FieldOrValue protect;            // PROTECT: 0 or 1
    FieldOrValue height;             // HEIGHT: a length, centimetres unless the text names a unit
    FieldOrValue reserve;            // RESERVE: a length, centimetres unless the text names a unit
    FieldOrValue print;              // DOPRINT: a print mode, 0 to 3
    FieldOrValue pageBreak;          // PAGEBREAK: 0 to 3; unset means 0
    FieldOrValue topGap;             // TOPGAP: 0 or 1; unset means 0
    FieldOrValue label;              // LABEL
    PositionLink pageTopPosition;    // placed at the top of the pages this sub-form's rows continue on
    PositionLink pageBottomPosition; // placed at the bottom of the pages its rows break on
    FLDCalcListType calc;            // run before the recognition block is tested
    FLDCalcListType conCalc;         // run once the recognition block held
    FLDCalcListType pageCalc;        // run per page for the sub-form's rows
    RecognitionC recognition;
    ListT<FieldOrValue> designs; // DESIGNS lines: design names the layout adds to the row
    FieldOrValue lineWrap;       // LINEWRAP, upper-case; 1 repeats the sub-form per wrapped line
    FieldOrValue keepIntact;     // KEEPINTACT, upper-case, read as an integer
    bool heightGiven = false;    // whether HEIGHT (or HIGHT) was read

  private:
    FieldOrValue subformNo_;
    StringC subformNoText_; // as written, kept for messages since an expression keeps no literal
};

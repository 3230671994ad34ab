#pragma once
// The SUBSTITUTE objects of the TCI files: named key/value tables with a default, through which
// the Calc function SUBSTITUTE (and the "SUBSTITUTE(...)"/"GETSUBSTITUTE(...)" setting forms that
// compile into it) translates a document value into another text.
//
// The control-file reader fills GlSubstituteList while the TCI files are read (a new Substitute per
// object, then Add and SetDefault per line); afterwards the list is only read. When two objects bear
// the same name the first one is found.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "statements/SubstituteTablesI.h"

class JFStatementListReferenceList;

// One line of a SUBSTITUTE object.
struct SubstituteEntry
{
    StringC key;   // as the reader stored it; compared exactly
    StringC value; // a literal, "@INPUT", or a setting expression beginning with "@"
};

class Substitute
{
  public:
    // Growth step of the entry list: objects are typically a handful to a few dozen lines.
    static constexpr int kEntryGrowthStep = 10;

    Substitute(StringC const& name, StringC const& location);

    void Add(StringC const& key, StringC const& value);
    void SetDefault(StringC const& value) { default_ = value; }

    // The value of `key` (already upper-cased and cut to its first word), evaluated against the
    // scopes when it is an expression.
    StringC Get(StringC const& key, JFStatementListReferenceList const& scopes) const;

    StringC const& GetHashName() const { return name_; }
    StringC const& Name() const { return name_; }
    StringC const& Default() const { return default_; }
    StringC const& Location() const { return location_; }
    ListT<SubstituteEntry> const& Entries() const { return entries_; }

  private:
    ListT<SubstituteEntry> entries_{kEntryGrowthStep};
    StringC name_;
    StringC default_;
    // Where the object stands in its control file, for messages of value expressions.
    StringC location_;
};

class SubstituteListType : public HashListT<StringC, Substitute>, public SubstituteTablesI
{
  public:
    using HashListT::HashListT;

    // The value of key in the object named name. Name and key are taken upper-cased, trimmed and
    // cut to their first blank-delimited word. An unknown object is reported once per text and
    // gives the empty text.
    StringC Get(StringC const& name, StringC const& key,
                JFStatementListReferenceList const& scopes) const override;
};

extern SubstituteListType GlSubstituteList;

// Lets the Calc function SUBSTITUTE, a folder below, look values up in GlSubstituteList. Called at
// start-up with the other services (registerRunServices).
void registerSubstituteTables();

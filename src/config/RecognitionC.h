#pragma once
// Recognition conditions: a tree of Calc conditions joined by AND, OR, NAND or NOR, evaluated with an
// early end once the result is decided. DOCREC entries, the REC keyword of a DOCDEF and the work
// lists of work-list variants carry one.
//
// A group (RecognitionC) owns a chain of members (RecognitionNodeC); each member holds either one
// compiled condition or a subgroup. Members and subgroups are owned downward; the back pointers
// (a subgroup's parent member, a member's group) only borrow.
#include <cstdint>
#include <memory>

#include "core/StringC.h"

class ILineReader;
class JFStatementListReferenceList;
class PNC;
class RecognitionNodeC;

class RecognitionC
{
  public:
    enum Operator : int32_t { kAnd = 0, kOr = 1, kNand = 2, kNor = 3 };

    RecognitionC();
    ~RecognitionC();
    RecognitionC(RecognitionC const&) = delete;
    RecognitionC& operator=(RecognitionC const&) = delete;

    // Reads a condition block after its opening line, up to and including its closing line; its
    // members replace those the group had.
    void set(ILineReader& reader);
    // Appends the conditions of a one-line text: "FIELD=value", "FIELD!value" or "FIELD" per word.
    void set(StringC const& text, ILineReader& reader);
    // Whether the group holds for the scopes; a group without members holds for every document.
    bool process(JFStatementListReferenceList const& scopes) const;

    bool isEmpty() const { return first == nullptr; }
    // The number of members of this group (subgroups count as one).
    int memberCount() const;

    RecognitionNodeC* parent = nullptr; // the member that holds this group; null at the top
    std::unique_ptr<RecognitionNodeC> first;
    int32_t op = kAnd;
};

class RecognitionNodeC
{
  public:
    RecognitionNodeC();
    ~RecognitionNodeC();

    std::unique_ptr<PNC> condition;         // a member is either a condition ...
    std::unique_ptr<RecognitionC> subgroup; // ... or a subgroup
    RecognitionC* owner = nullptr;
    std::unique_ptr<RecognitionNodeC> next;
};

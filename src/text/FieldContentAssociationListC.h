#pragma once
// The laid-out texts of a measuring run, by field name: the field drawing records the paragraphs of
// every text field it lays out while the record switch is on, and the line-wrap exploding reads them
// back to split a row into one row per printed line. The list owns its entries.
#include <memory>
#include <vector>

#include "core/StringC.h"

class ContentParagraphs;

class FieldContentAssociationListC
{
  public:
    struct Entry
    {
        StringC name;
        std::unique_ptr<ContentParagraphs> paragraphs;
    };

    FieldContentAssociationListC();
    ~FieldContentAssociationListC();
    FieldContentAssociationListC(FieldContentAssociationListC const&) = delete;
    FieldContentAssociationListC& operator=(FieldContentAssociationListC const&) = delete;

    // With append-all on, appends; otherwise a name already listed keeps the paragraphs with more
    // printable lines, and a new name is appended. Callers add only while `record` is on.
    void add(StringC const& name, std::unique_ptr<ContentParagraphs> paragraphs);
    // The entry of that name (the first one with append-all on); null when there is none.
    Entry const* find(StringC const& name) const;
    // The largest number of printable lines of any entry; 0 when the list is empty.
    int largestPrintableLines() const;

    // Both switches off; the entries stay.
    void init();
    // Merges every later entry of a name into the first one of that name, which keeps the paragraphs
    // with the most printable lines (its own on a tie), so that each name is listed once: the list a
    // run recorded with append-all on, read as if it had been off.
    void uncollect();

    int count() const { return static_cast<int>(entries.size()); }
    Entry const& operator[](int index) const { return entries[static_cast<size_t>(index)]; }
    void clear();

    bool record = false;
    bool appendAll = false;

  private:
    std::vector<Entry> entries;
};

// The list of drawing runs that record nothing: its record switch stays off.
extern FieldContentAssociationListC NIX_FCAL;

#pragma once
// The page definitions of a work item: which page of which design a document part's page is made
// from, with its back page, duplex, paper, trays, finishing, gutter and rotation. The PAGES object of
// a WORKITEM holds one PAGE object per definition; the old page logic of a work item builds "FIRST"
// and "NEXT" itself. Every setting is evaluated per document when the layout resolves the page.
#include "config/FieldOrValue.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class TCI_PageC
{
  public:
    TCI_PageC();
    ~TCI_PageC();

    // Duplex back to 0 and no material given.
    void init();
    // Reads the body of one PAGE object after its header line, up to and including its closing
    // line; `name` is the page's upper-cased name.
    void Read(LineReaderC& reader, StringC const& name);

    StringC name; // upper-cased
    FieldOrValue page;
    ListT<FieldOrValue> designs;
    ListT<FieldOrValue> archiveDesigns;
    FieldOrValue duplex; // read as an integer by the layout
    FieldOrValue paperType;
    FieldOrValue inTray;
    FieldOrValue outTray;
    FieldOrValue backPage;
    ListT<FieldOrValue> backPageDesigns;
    FieldOrValue pageDescriptor;
    FieldOrValue gutter; // read as a number by the layout
    FieldOrValue finishing;
    FieldOrValue rotateTo; // NONE, PORTRAIT, LANDSCAPE, LEFT, RIGHT or HEADSTAND
    FieldOrValue material; // set only by the old page logic of a work item
    bool materialGiven = false;
};

// The page definitions of one work item, in reading order; the first serves the first page of a
// document part, the second (when there is one) the following pages. Owns its definitions.
class TCI_PageListC : public ListT<TCI_PageC>
{
  public:
    TCI_PageListC() : ListT<TCI_PageC>(kDefaultGrowthStep) {}

    // Reads the body of a PAGES object after its header line, up to and including its closing line,
    // appending a definition per PAGE object. A page name the list already holds (from this or an
    // earlier PAGES object) is reported and its PAGE object not read as one.
    void Read(LineReaderC& reader);

    // The definition of that upper-cased name; null when there is none.
    TCI_PageC const* find(StringC const& name) const;
};

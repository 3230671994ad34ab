#pragma once
// Which objects of imported documents an output file already holds, and under which number.
// A pass-through of a hundred thousand pages copies half a million objects; a tree node for
// each would cost some 60 bytes an object and a walk through scattered memory on every look-up.
// Objects are therefore kept in a table per document, by object number, four bytes a number,
// as long as the numbers met are dense enough for that (ordinary files number their objects
// from 1 upwards). A number far beyond those met before, which a damaged or hostile file may
// name, goes into a map instead, so that the table never grows beyond a few times the
// objects it holds. Private to the kit.
#include <qpdf/QPDFObjGen.hh>

#include <cstddef>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pdfkit {

class CopiedObjects
{
  public:
    // The output object the source object was copied to; 0 when it was not copied.
    int find(int document, QPDFObjGen source) const;
    void remember(int document, QPDFObjGen source, int number);
    void forget(int document, QPDFObjGen source);

  private:
    struct Table
    {
        std::vector<int> numbers; // by source object number, generation 0; 0: not copied
        size_t held = 0;          // entries of `numbers` that are not 0
    };
    bool fitsTable(const Table& table, int number) const;

    std::unordered_map<int, Table> tables_; // by document id
    std::map<std::pair<int, QPDFObjGen>, int> others_;
};

} // namespace pdfkit

#pragma once
// The ICC profile files of the run. Output files name profiles loosely (a bare file name, a
// relative or an absolute path, or the name "sRGB"); the registry finds each file once on disk and
// gives it an index that never changes, however many names and output files ask for it, so that
// per-file caches can tell two names of one profile apart from two profiles.
#include "core/ListT.h"
#include "core/StringC.h"

class PDFColorProfileFileC
{
  public:
    PDFColorProfileFileC() : names(4) {}
    void Flush()
    {
        path = StringC();
        names.Flush();
    }

    // The file as found, absolute and resolved; the requested name itself when no file was found.
    StringC path;
    // Every name the file was requested under, in order of first request.
    ListT<StringC> names;
};

// Owns its entries; they live until the registry is reset or destroyed.
class PDFColorProfileFilesC : public ListT<PDFColorProfileFileC>
{
  public:
    PDFColorProfileFilesC() : ListT<PDFColorProfileFileC>(4) {}

    // The index of the file `name` denotes, made on first request. Never fails: a name found
    // nowhere is registered under itself and the kit's load of it decides.
    int FindOrCreate(StringC const& name);
    // Forgets every entry (tests).
    void reset() { Flush(); }

  private:
    int findName(StringC const& name) const;
    int findPath(StringC const& path) const;
};

extern PDFColorProfileFilesC GlPDFColorProfileFiles;

// Where the profile `name` is found: the name itself, then the ini path, the design search
// directories and the font directories with its base name and extension; the name when nowhere.
StringC FindColorProfileFile(StringC const& name);

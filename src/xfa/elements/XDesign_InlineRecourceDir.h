#pragma once
// The inline pictures of every design of the run, each distinct Base64 text stored once and named
// "*" and its index ("*0", "*1", ...). An image holding inline data keeps that name as its
// reference; the bytes are decoded at the first request and kept for the run.
#include "core/BytestringC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class XDesign_InlineResource
{
  public:
    explicit XDesign_InlineResource(const StringC& base64) : text(base64) {}
    // The decoded bytes; decoded again while they are empty.
    BytestringC& getAsNonBase64();

    StringC text;

  private:
    BytestringC bytes_;
};

class XDesign_InlineRecourceDir
{
  public:
    // Entries are added four at a time.
    static constexpr int kGrowth = 4;

    // The name of the entry holding the data, made when there is none. Plain data (isBase64
    // false) is first encoded as Base64 of its Latin-1 bytes, which both arguments then say.
    StringC FindOrLoadRes(StringC& data, bool& isBase64);
    // The entry a name ("*" and decimal digits) stands for; null for any other text or an index
    // with no entry.
    XDesign_InlineResource* find(const StringC& name);
    int count() const { return entries_.count(); }
    // Empties the directory (tests; the program keeps its entries for the run).
    void reset() { entries_.Flush(); }

  private:
    ListT<XDesign_InlineResource> entries_{kGrowth};
};

extern XDesign_InlineRecourceDir GlXDesign_InlineRecourceDir;

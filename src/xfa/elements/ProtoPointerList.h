#pragma once
// The stack of prototype stores in force while one template is read, handed by reference through
// every element's set. It points into the tree being read and owns none of the stores.
#include "core/ListT.h"
#include "core/StringC.h"

class XDesign_Proto;

class ProtoPointerList
{
  public:
    // Elements a template's "use" references may copy in all: past this a design whose prototypes
    // use each other would grow without end, so its reading ends with -3000.
    static constexpr long long kMaxCopiedElements = 1000000;

    ProtoPointerList() = default;
    ProtoPointerList(const ProtoPointerList&) = delete;
    ProtoPointerList& operator=(const ProtoPointerList&) = delete;

    void push(XDesign_Proto* store);
    // Takes one cell off the top; nothing when the stack is empty.
    void pop();
    // Takes cells off the top until `cells` remain.
    void truncate(int cells);
    int count() const { return entries.count(); }
    XDesign_Proto* at(int index) const { return entries[index].store; }

    // Counts `elements` copied by a "use"; ends the run with -3000 naming the design past the limit.
    void noteCopied(long long elements);
    long long copiedElements() const { return copied_; }

    bool isXDP = true;
    // The limit of copied elements; tests lower it.
    long long copyLimit = kMaxCopiedElements;
    // The design being read, named when its prototype copies pass the limit.
    StringC designName;

  private:
    struct Cell {
        XDesign_Proto* store = nullptr;
    };
    ListT<Cell> entries{20};
    long long copied_ = 0;
};

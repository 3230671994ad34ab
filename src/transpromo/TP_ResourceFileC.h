#pragma once
// One resource file (".xresource" beside a design) and its resources in file order.
#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_ResourceC.h"

class XML_Bit;

// A pointer to one resource of the run; position n of the run-wide list is resource number n.
class TP_ResourceReferenceIDC
{
  public:
    TP_ResourceReferenceIDC() = default;
    explicit TP_ResourceReferenceIDC(TP_ResourceC& resource) : resource_(&resource) {}
    TP_ResourceC* getResource() const { return resource_; }

  private:
    TP_ResourceC* resource_ = nullptr;
};

// Owns the reference objects, not the resources.
class TP_ResourceReferenceIDListC : public ListT<TP_ResourceReferenceIDC>
{
  public:
    TP_ResourceReferenceIDListC() : ListT<TP_ResourceReferenceIDC>(4) {}
};

// The resources hold registered layout areas and are numbered run-wide: a second reading keeps the
// resources of the first aside.
class TP_ResourceSetC
{
  public:
    void init() { transpromo::keepAll(resources, replaced_); }
    // Reads the "resource" children; each gets the next run-wide number and a reference in
    // `references`.
    void set(XML_Bit& root, TP_ResourceReferenceIDListC& references);

    ListT<TP_ResourceC> resources;

  private:
    ListT<TP_ResourceC> replaced_;
};

class TP_ResourceFileC
{
  public:
    TP_ResourceFileC() = default;
    explicit TP_ResourceFileC(const StringC& fileName) : name(fileName) {}

    // Reads the file of the name's directory and base name with ".xresource". False when the XML
    // cannot be read (the XML layer's text in `message`) or its root is no "resourceSet" with
    // children (`message` untouched).
    bool readResources(StringC& message, TP_ResourceReferenceIDListC& references);

    const StringC& GetHashName() const { return name; }

    StringC name; // the registry key: the design's directory and base name
    TP_ResourceSetC resources;
};

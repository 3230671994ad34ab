#pragma once
// XMP/RDF metadata text: one schema's description blocks (RDFElementC), the packet envelope
// (XMPDocC), the name/value lists handed to the writer and the text cleaning of names and values.
// The writer makes text only; callers join the pieces into a packet.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "pdfout/InvoiceMetadata.h"

#include <string>

class InfoVarList;
class JFStatementList;

// Removes the code units XML cannot carry: U+0000 to U+001F but tab, line feed and carriage return,
// U+007F to U+0084 and U+0086 to U+009F; U+FFFE, U+FFFF and unpaired surrogates become blanks.
void RDFTextRemoveRestrictedChar(StringC& text);
// For names: trims, drops & < > " ' / line feed, carriage return, @ and =, then the restricted set.
void RDFTextRemoveAll(StringC& text);
// For values: trims, escapes & < > " ' / @ as character references, then the restricted set.
void RDFTextReplaceAll(StringC& text);

class RDFField
{
  public:
    RDFField(char16_t const* name, char16_t const* value) : Name(name), Value(value) {}
    RDFField(char16_t const* name, StringC const& value) : Name(name), Value(value) {}
    RDFField(StringC const& name, char16_t const* value) : Name(name), Value(value) {}
    RDFField(StringC const& name, StringC const& value) : Name(name), Value(value) {}

    StringC Name;
    StringC Value;
    StringC Description;
    StringC ValueType;
    // One of the program's own properties of the packet, not a data name that may be written alike.
    bool Own = false;
};

class RDFFieldList
{
  public:
    static constexpr int kGrowthStep = 20;
    RDFFieldList() : fields_(kGrowthStep) {}

    // Appends the field and takes it over.
    void AddAsPointer(RDFField* field) { fields_.AddAsPointer(field); }
    RDFField& operator[](int i) { return fields_[i]; }
    RDFField const& operator[](int i) const { return fields_[i]; }
    int Size() const { return fields_.count(); }
    void Flush() { fields_.Flush(); }

  private:
    ListT<RDFField> fields_;
};

// The key object of the names already written in one block.
class RDFDoubleEntryTesterC
{
  public:
    explicit RDFDoubleEntryTesterC(StringC const& name) : Name(name) {}
    StringC const& GetHashName() const { return Name; }
    StringC Name;
};

// The property names of data names in one scope of writing: one description, or one schema through
// a whole file. XMP allows a property once per description, and a reader keeps one value of it, so
// each data name gets a property name of its own and keeps it in every description of the scope: the
// name as the packets write names (in lower case where the packet writes so, markup characters
// dropped, an XML name), or, when that name is taken, the first free of it with "_2", "_3" ….
// Whether a name is free is decided on the written name, so two data names written alike after
// every mapping never share one. The packet's own names (the properties the program writes itself)
// are the program's from the start: a data name that is one of them is the program's property, and
// no other data name is ever given one. A data name that writing leaves as it is (but for the letter
// case of ASCII where the packet writes lower case) owns its name: where the names of a list are
// known at once they are given together, such names first, then the changed ones in list order, so
// no changed name takes a name of the list. A name that comes alone is given when it first comes.
// Where the packet marks its own fields (RDFField::Own), as the page archive packet does whose data
// names are not held back, a data name that is exactly an own name is data like any other and gets
// the next free name.
// Names that the program's readers of the packet take for their own (the page-stream input's page
// controls, as it reads a written name) are given to no data name either. Where a reader takes a
// whole family of names by their beginning, no suffix leads out of it: the name is written behind a
// "_" ("_envelope"), or the first free of that.
class RDFPropertyNames
{
  public:
    // Whether a name is one of the packet's own, or one its readers take for their own.
    using OwnNames = bool (*)(StringC const& name);
    // How the packet's own properties are told from data: by their names alone (the packet holds
    // back every data name that is one of them), or by the mark of their fields.
    enum class OwnFields { ByName, Marked };

    RDFPropertyNames() = default;
    RDFPropertyNames(OwnNames own, bool lowerCase, OwnFields ownFields = OwnFields::ByName,
                     OwnNames readersOwn = nullptr)
        : own_(own), readersOwn_(readersOwn), lowerCase_(lowerCase),
          ownMarked_(ownFields == OwnFields::Marked)
    {
    }

    // The property name the data name is written under; the first call gives it. A name written
    // changed is noted for the run's log.
    StringC const& of(StringC const& dataName);
    // The property name of a field: a field marked as the program's own keeps its name.
    StringC const& of(RDFField const& field) { return field.Own ? field.Name : of(field.Name); }
    // Gives the names of a list not named yet, as one list, without writing them. `nameAt(i)` is
    // the i-th data name.
    template <class NameAt>
    void giveAll(int count, NameAt const& nameAt)
    {
        for (int i = 0; i < count; ++i)
            giveIfKept(nameAt(i));
        for (int i = 0; i < count; ++i)
            given(nameAt(i));
    }
    // Forgets the names given; the packet's own names and its letter case stay.
    void clear();

  private:
    struct Given
    {
        StringC dataName;
        StringC written;
        StringC const& GetHashName() const { return dataName; }
    };

    StringC const& given(StringC const& dataName);
    // Gives the data name its own name when writing leaves it as it is.
    void giveIfKept(StringC const& dataName);
    StringC const& give(StringC const& dataName, StringC const& base);
    bool isOwn(StringC const& name) const { return own_ != nullptr && own_(name); }
    bool isReadersOwn(StringC const& name) const { return readersOwn_ != nullptr && readersOwn_(name); }
    // The name a data name is written under when it is free: out of the readers' families.
    StringC outsideReadersFamilies(StringC const& base) const;
    // Whether the data name is the program's own property: where own fields are not marked.
    bool isOwnData(StringC const& dataName) const { return !ownMarked_ && isOwn(dataName); }
    // The data name in the letter case the packet writes.
    StringC cased(StringC const& dataName) const;

    HashListT<StringC, Given> given_;
    HashListT<StringC, RDFDoubleEntryTesterC> taken_;
    OwnNames own_ = nullptr;
    OwnNames readersOwn_ = nullptr;
    bool lowerCase_ = false;
    bool ownMarked_ = false;
};

// Where the e-invoice version of the run comes from; the e-invoice maker registers its source at
// start-up. Without one the version is "1.0", the version the maker settles on when none was set.
using RDFZFVersionSource = StringC (*)();
void RDFSetZFVersionSource(RDFZFVersionSource source);

// The host of the system's own namespace URIs; the schema paths follow it.
inline constexpr char16_t const* kRDFNamespaceHost = u"http://www.brevantis.de";

class RDFElementC
{
  public:
    RDFElementC();

    // Stores the three texts trimmed. An empty prefix or URI clears all three and answers false;
    // a URI ending in neither "/" nor "#" gets a "/".
    bool setNameSpace(StringC const& prefix, StringC const& uri, StringC const& label);
    // Sets the built-in schema of this prefix ("kvDoc", "kvDocArc", "kvPage", "kvArc", "kvJob",
    // "kvRFID"); false for any other prefix.
    bool setKnownNameSpace(char16_t const* prefix);

    StringC toStringAIIM_PDFAID(StringC const& part, StringC const& conformance) const;
    StringC toString(StringC tool, StringC creator, StringC title, StringC description, StringC keywords,
                     StringC producer) const;
    StringC DocIDtoString(StringC id) const;
    StringC varsToString(JFStatementList const& statements, int indent) const;
    StringC varsToString(JFStatementList const& statements, int indent, RDFPropertyNames& names) const;

    StringC
    createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(InfoVarList const& list);
    StringC
    createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(RDFFieldList const& list);
    StringC
    createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(JFStatementList const& list);

    // Under the names `names` gives, which gives the list's names not given yet: the names of a
    // schema through a file, or of a list known before.
    StringC createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(RDFFieldList const& list,
                                                                                      RDFPropertyNames& names);
    StringC
    createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(InfoVarList const& list,
                                                                                RDFPropertyNames& names);

    // The pieces of that container for a schema described once for many packets: the schema's
    // entry of the container (its properties: the fields' names, value types and descriptions),
    // a container around such entries, and the fields' values alone. Each data name is written
    // under a property name of its own (see RDFPropertyNames); given the list a schema entry
    // declares, or the names of the schema, the values are written under the names it declares.
    StringC createSchemaEntry(RDFFieldList const& list);
    StringC createSchemaEntry(RDFFieldList const& list, RDFPropertyNames& names);
    static StringC createExtensionSchemaContainer(StringC const& entries);
    StringC createValueDescription(RDFFieldList const& list);
    StringC createValueDescription(RDFFieldList const& list, RDFFieldList const& declared);
    StringC createValueDescription(RDFFieldList const& list, RDFPropertyNames& names);

    // The e-invoice blocks of the XMP: the invoice's description in its standard's namespace and the
    // PDF/A extension schema that declares its four properties. The values are escaped.
    static StringC createDescriptionElementsFor(zugferd::pdfa::InvoiceMetadata const& metadata);

    StringC const& prefix() const { return prefix_; }
    StringC const& nameSpaceURI() const { return uri_; }
    StringC const& schemaLabel() const { return label_; }
    StringC const& zfVersion() const { return zfVersion_; }

  private:
    void ensureSchema();
    void appendContainerStart(StringC& out) const;
    static void appendContainerOpen(StringC& out);
    void appendSchemaStart(StringC& out) const;
    void appendProperty(StringC& out, StringC const& name, StringC const* valueType,
                        StringC const* description) const;
    void appendContainerEnd(StringC& out) const;
    static void appendSchemaEnd(StringC& out);
    static void appendContainerClose(StringC& out);
    void appendValueBlockStart(StringC& out) const;
    void appendValueLine(StringC& out, int indent, StringC const& elementName, StringC value) const;
    void appendEscapedValueLine(StringC& out, int indent, StringC const& elementName,
                                StringC const& value) const;

    StringC prefix_;
    StringC uri_;
    StringC label_;
    StringC zfVersion_;
};

// The packet text as UTF-8 for the kit (an unpaired surrogate becomes U+FFFD).
std::string XMPPacketBytes(const StringC& packet);

class XMPDocC
{
  public:
    StringC toStringHeader() const;
    StringC toStringTrailer() const;

  private:
    static StringC makeHeader();
};

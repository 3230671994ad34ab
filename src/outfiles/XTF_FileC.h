#pragma once
// The ticket file object: reads an XTF ticket into the container model, either one container at a
// time while the caller processes the job or as a whole tree, and writes a tree back as a ticket
// file in final form.
//
// Reading goes through the XML pull reader item by item; the file is never loaded whole. The
// reader's current item is the state between calls: readContainer may stop before a child
// container and leave that child's tag current, and the next call starts from it. Every error in
// a ticket ends the run (-9101 to -9103); open failures are returned to the caller.
//
// Writing goes to a temporary file beside the target, which writeContainer gives its final name
// once the whole ticket is written: a failed write never leaves a half ticket under the name.
#include <memory>

#include "core/StringC.h"
#include "inserter/MaterialsHashListC.h"
#include "outfiles/XTF_ContainerC.h"

class OutputFileC;
struct cXML_Bit;
struct cXML_ReadHandle;

// What readContainer read: a container, nothing (end of input, or no reader), or the end signal
// (an end tag came before any further container, so the container being read into has ended).
class XTF_ReadResult
{
  public:
    enum class Kind { None, Container, EndSignal };

    static XTF_ReadResult none() { return XTF_ReadResult(Kind::None, nullptr); }
    static XTF_ReadResult endSignal() { return XTF_ReadResult(Kind::EndSignal, nullptr); }
    static XTF_ReadResult of(XTF_ContainerC* container) { return XTF_ReadResult(Kind::Container, container); }

    Kind kind() const { return kind_; }
    bool isNone() const { return kind_ == Kind::None; }
    bool isEndSignal() const { return kind_ == Kind::EndSignal; }
    // The container read; null for none and for the end signal.
    XTF_ContainerC* container() const { return container_; }

  private:
    XTF_ReadResult(Kind kind, XTF_ContainerC* container) : kind_(kind), container_(container) {}

    Kind kind_;
    XTF_ContainerC* container_;
};

class XTF_FileC
{
  public:
    XTF_FileC();
    // Closes what is still open.
    ~XTF_FileC();
    XTF_FileC(const XTF_FileC&) = delete;
    XTF_FileC& operator=(const XTF_FileC&) = delete;

    // Opens `name` for reading (root re-initialised) or for writing; false with the reason in
    // `errorText` on failure.
    bool openFile(const StringC& name, StringC& errorText, bool forReading);
    // Releases the reader and the output; an uncommitted output file is removed.
    void closeFile();

    // Reads the next container: with `recursive` its whole subtree, otherwise up to its first child
    // container, whose tag stays current. The container is appended to `parent`, or without parent
    // to the deepest last container of root; a job is root itself.
    XTF_ReadResult readContainer(bool recursive, XTF_ContainerC* parent);
    // Read one element whose tag is the current item into `container` (or the file's materials).
    void readVarSets(XTF_ContainerC& container);
    void readEnvelope(XTF_ContainerC& container);
    void readInsertionSets(XTF_ContainerC& container);
    void readMaterialSet();

    // The reader's current item is an empty-element tag (a container read from one has no
    // children; the caller releases the tag before reading on).
    bool currentIsEmptyTag() const;
    // Leaves the reader without a current item.
    void releaseCurrentItem();
    // The container readContainer returned last was read from an empty-element tag, which stays
    // current until released.
    bool takenFromEmptyTag() const { return takenFromEmptyTag_; }
    // The reader holds an item not yet taken: the tag of a container still to be read (or an empty
    // tag). False after readContainer has read a container to its end tag.
    bool hasPendingItem() const { return current() != nullptr; }

    // The short reference ("M:" and the material id, for an insertion with its count) of one
    // material description; the material is recorded in `materials`. A description without
    // material id is returned unchanged and not recorded.
    StringC abstractMaterial(const StringC& text, MaterialTypeE kind);
    // Abstracts the envelope, insertions and sheet material of `container` and its subtree.
    void abstractMaterial(XTF_ContainerC& container);

    // Writes root in final form to the file opened for writing and gives the file its name; false
    // when nothing is open for writing or a write fails.
    bool writeContainer();

    StringC fileName;
    XTF_ContainerC root;
    // The ticket's material set: distinct materials in the order first added. It survives
    // openFile, so that the materials of a ticket read stay for writing it again.
    MaterialsHashListC materials;

  private:
    // The next item becomes current; false at the end of input (or without reader).
    bool readNext();
    const cXML_Bit* current() const;
    XTF_ContainerC* takeContainer(const cXML_Bit& tag, XTF_ContainerC* parent);
    bool readChildElement(XTF_ContainerC& container, const cXML_Bit& tag);
    void readVariable(const cXML_Bit& tag, XTF_VarsC& set);
    void readInsertion(const cXML_Bit& tag, XTF_ContainerC& container);
    // Reads what a leaf element (var, envelope, insertion, material) holds up to its end tag:
    // character data is appended to `text` when given, a tag inside ends the run naming `leaf`.
    void readLeafContent(const char16_t* leaf, StringC* text);
    void addMaterial(const StringC& description);
    bool write(const StringC& text);
    bool writeMaterialSet();

    cXML_ReadHandle* reader_ = nullptr;
    std::unique_ptr<OutputFileC> output_;
    // A container was taken since the file was opened: a job tag now would stand below the root.
    bool containerTaken_ = false;
    bool atEnd_ = false;
    bool takenFromEmptyTag_ = false;
};

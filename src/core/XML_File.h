#pragma once
// A whole XML document: the root node and the file it is written to.
//
// Writing goes either at once (writeFile) or streamed (writeStartFile, then writeBit per node,
// then writeStop), so that a document of any number of nodes is never held in memory as a whole.
// Output goes to a temporary file beside the target and gets its final name when it is closed
// complete: a reader never sees a half-written file under the final name.

#include "core/XML_Bit.h"

#include <memory>

class BytestringC;
class StringC;

class XML_File : public XML_Bit
{
  public:
    XML_File();
    ~XML_File();
    XML_File(const XML_File&) = delete;
    XML_File& operator=(const XML_File&) = delete;

    // Reads a document into the root's children (appending to what is there). 1 on success,
    // 0 on failure with an English message in `error`; nodes read before an error stay.
    int readFile(const StringC& path, StringC& error);
    int readString(const BytestringC& bytes, StringC& error);

    // The XML declaration line and the document.
    StringC to_String() const;
    using XML_Bit::to_String;

    // Writes the whole document; false when the file could not be opened or written.
    bool writeFile(const StringC& path);
    // As writeFile, for a file of the run's output: never over a file at `path` (false then), and
    // the file written is one the process placed (OutputFileC::placeNew).
    bool writeNewFile(const StringC& path);

    // Streamed writing: opens the file and writes the declaration and the root's start tag.
    bool writeStartFile(const StringC& path);
    bool writeBitStart(const XML_Bit& node);
    bool writeBit(const XML_Bit& node);
    // Writes the node's end tag and closes the file: the last write of a file.
    bool writeBitStop(const XML_Bit& node);
    // Ends streamed writing with the root's end tag.
    bool writeStop();
    void closeOutputFile();

    // Indentation depth at which writing begins, and the depth of streamed writing.
    int currentDepth = 0;
    // Whether to_String declares the document standalone (files always do).
    bool standalone = true;

  private:
    struct OutputFile;

    bool isEmptyDocument() const;
    bool openOutput(const StringC& path);
    bool writeText(const StringC& text);
    bool finishOutput();
    int readItems(struct cXML_ReadHandle* handle, int opened, StringC& error);

    std::unique_ptr<OutputFile> output_;
    bool keepExisting_ = false;
};

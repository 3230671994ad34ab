#pragma once
// A file to embed in a document's output (typically the XML of an electronic invoice), owned by the
// output selection that carries it.
#include "core/BytestringC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class BVFile;

class DocFile
{
  public:
    DocFile() = default;
    DocFile(BytestringC content, StringC filename, StringC comment)
        : Content(std::move(content)), Filename(std::move(filename)), Comment(std::move(comment))
    {
    }

    // The output file's content bytes, file name and comment.
    void BuildBVFile(BVFile& out) const;

    BytestringC Content;
    StringC Filename;
    StringC Comment;
};

using DocFileListType = ListT<DocFile>;

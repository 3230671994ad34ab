// Reading whole documents into the tree, and writing them at once or streamed.
#include "core/XML_File.h"

#include "core/BytestringC.h"
#include "core/OutputFileC.h"
#include "core/StringC.h"
#include "core/SystemServices.h"
#include "core/XML_Escape.h"
#include "core/XML_Parser.h"
#include "core/XmlDeclaration.h"

#include <string>

namespace {

// The declaration every written file starts with (56 bytes with its line feed).
StringC declaration(bool standalone)
{
    std::string line(kXmlDeclarationStart);
    if (standalone)
        line += kXmlStandaloneYes;
    line += kXmlDeclarationEnd;
    return StringC(line);
}

} // namespace

// The open output of a written file: a temporary file that gets the final name when it is closed.
struct XML_File::OutputFile
{
    explicit OutputFile(std::string target) : file(std::move(target)) {}
    OutputFileC file;
};

XML_File::XML_File() = default;

XML_File::~XML_File()
{
    closeOutputFile();
}

bool XML_File::isEmptyDocument() const
{
    return kind == XML_KindDocument && children.count() == 0;
}

StringC XML_File::to_String() const
{
    // Assembled in one buffer and made a string once: appending a long document to the declaration
    // would hold it twice and give the text a growth reserve it never uses.
    std::u16string text(declaration(standalone).view());
    if (!isEmptyDocument())
        appendTo(text, currentDepth);
    return StringC(text);
}

bool XML_File::openOutput(const StringC& path)
{
    closeOutputFile();
    auto output = std::make_unique<OutputFile>(LocalFileName(path));
    if (!output->file.isOpen())
        return false;
    output_ = std::move(output);
    // Files always declare themselves standalone, whatever to_String would say.
    return writeText(declaration(/*standalone=*/true));
}

bool XML_File::writeText(const StringC& text)
{
    if (!output_)
        return false;
    BytestringC bytes;
    xml_escape::encodeUtf8(bytes, text);
    return output_->file.write(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

// Closes the file, gives it its final name and tells whether everything reached it.
bool XML_File::finishOutput()
{
    if (!output_)
        return false;
    const bool committed = output_->file.commit(keepExisting_ ? OutputFileC::CommitMode::KeepExisting
                                                              : OutputFileC::CommitMode::Replace);
    output_.reset();
    return committed;
}

void XML_File::closeOutputFile()
{
    finishOutput();
}

bool XML_File::writeFile(const StringC& path)
{
    if (!openOutput(path)) {
        finishOutput();
        return false;
    }
    // An empty document is only the declaration; the file stays open for streamed additions.
    if (isEmptyDocument())
        return true;
    const bool written = writeText(XML_Bit::to_String(currentDepth));
    return finishOutput() && written;
}

bool XML_File::writeNewFile(const StringC& path)
{
    keepExisting_ = true;
    const bool written = writeFile(path);
    keepExisting_ = false;
    return written;
}

bool XML_File::writeStartFile(const StringC& path)
{
    if (!openOutput(path)) {
        finishOutput();
        return false;
    }
    if (isEmptyDocument())
        return true;
    return writeBitStart(*this);
}

bool XML_File::writeBitStart(const XML_Bit& node)
{
    if (!output_)
        return false;
    return writeText(node.to_StartString(currentDepth));
}

bool XML_File::writeBit(const XML_Bit& node)
{
    if (!output_)
        return false;
    return writeText(node.to_String(currentDepth));
}

bool XML_File::writeBitStop(const XML_Bit& node)
{
    if (!output_)
        return false;
    const bool written = writeText(node.to_StopString(currentDepth));
    return finishOutput() && written;
}

bool XML_File::writeStop()
{
    if (!output_)
        return false;
    if (isEmptyDocument())
        return true;
    return writeBitStop(*this);
}

int XML_File::readItems(cXML_ReadHandle* handle, int opened, StringC& error)
{
    if (!opened) {
        error.set(handle->errorText ? handle->errorText : "");
        cXML_CloseEstablishment(handle);
        return 0;
    }
    while (cXML_ReadBit_Tree(handle)) {
        const cXML_Bit* item = handle->current;
        if (item->type == cXML_Error && item->message != nullptr) {
            error.set(item->message);
            cXML_CloseEstablishment(handle);
            return 0;
        }
        children.AddNew().set(item);
    }
    cXML_CloseEstablishment(handle);
    return 1;
}

int XML_File::readFile(const StringC& path, StringC& error)
{
    error = StringC();
    cXML_ReadHandle* handle = nullptr;
    const int opened = cXML_OpenEstablishment(LocalFileName(path).c_str(), handle);
    return readItems(handle, opened, error);
}

int XML_File::readString(const BytestringC& bytes, StringC& error)
{
    error = StringC();
    cXML_ReadHandle* handle = nullptr;
    const int opened = cXML_OpenEstablishmentFromString(bytes.c_str(), bytes.length(), handle);
    return readItems(handle, opened, error);
}

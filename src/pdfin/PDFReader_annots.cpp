// The annotations of the selected page, the XMP metadata streams of the document and of the
// selected page, and the document's embedded files.
//
// Annotations and their fields are read from the page's own dictionaries: the kit's
// file-specification class prefers other entries than the reader does (/UF before /F), and the
// reader's rules are raw-dictionary rules. Attachment and embedded-file names are data: they are
// handed out, never used as paths.
#include "pdfin/PDFReader.h"

#include "pdfin/PDFReaderException.h"
#include "pdfin/PDFReaderImpl.h"
#include "pdfin/TextEncoding.h"

#include <poppler/Catalog.h>
#include <poppler/Error.h>
#include <poppler/Page.h>
#include <poppler/Stream.h>
#include <poppler/XRef.h>

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Counts of bytes leave the reader as 32-bit numbers: a stream that decodes to more is refused
// rather than read into memory without end.
constexpr std::size_t maxStreamBytes = INT_MAX;

// Name trees deeper than this are not followed; real files use two or three levels.
constexpr int maxNameTreeDepth = 64;

// Reads a stream from its start to its end; false when it decodes to more than `limit` bytes.
bool readStream(Stream& stream, std::string& out, std::size_t limit = maxStreamBytes)
{
    out.clear();
    stream.reset();
    unsigned char buffer[16384];
    int got = 0;
    bool complete = true;
    while ((got = stream.doGetChars(static_cast<int>(sizeof buffer), buffer)) > 0) {
        if (out.size() + static_cast<std::size_t>(got) > limit) {
            complete = false;
            break;
        }
        out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
    }
    stream.close();
    if (!complete)
        out.clear();
    return complete;
}

std::string converted(std::string_view pdfText)
{
    std::string out;
    PDFReader::convertPDFTextStringToDocTextEncoding(pdfText, out);
    return out;
}

// The code points of well-formed UTF-8.
std::u32string codePoints(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

// One entry of the catalog's embedded-file name tree: its key (a PDF text string) and its value.
struct EmbeddedFileEntry
{
    std::string key;
    Object value;
};

long long referenceKey(Ref ref)
{
    return static_cast<long long>(ref.num) << 32 | static_cast<unsigned>(ref.gen);
}

// Collects the leaves of a name tree in tree order. A node met before (through a reference) is
// not walked again, so a tree whose kids lead back up ends.
void walkNameTree(const Object& node, int depth, std::unordered_set<long long>& seen,
                  std::vector<EmbeddedFileEntry>& out)
{
    if (!node.isDict() || depth > maxNameTreeDepth)
        return;
    const Object names = node.dictLookup("Names");
    if (names.isArray()) {
        for (int i = 0; i + 1 < names.arrayGetLength(); i += 2) {
            const Object key = names.arrayGet(i);
            if (key.isString())
                out.push_back({key.getString()->toStr(), names.arrayGet(i + 1)});
        }
    }
    const Object kids = node.dictLookup("Kids");
    if (!kids.isArray())
        return;
    for (int i = 0; i < kids.arrayGetLength(); ++i) {
        const Object& unresolved = kids.arrayGetNF(i);
        if (unresolved.isRef()) {
            const Ref ref = unresolved.getRef();
            if (!seen.insert(referenceKey(ref)).second)
                continue;
        }
        walkNameTree(kids.arrayGet(i), depth + 1, seen, out);
    }
}

std::vector<EmbeddedFileEntry> embeddedFiles(XRef& xref)
{
    std::vector<EmbeddedFileEntry> entries;
    const Object catalog = xref.getCatalog();
    if (!catalog.isDict())
        return entries;
    const Object names = catalog.dictLookup("Names");
    if (!names.isDict())
        return entries;
    std::unordered_set<long long> seen;
    const Object& root = names.getDict()->lookupNF("EmbeddedFiles");
    if (root.isRef())
        seen.insert(referenceKey(root.getRef()));
    walkNameTree(names.dictLookup("EmbeddedFiles"), 0, seen, entries);
    return entries;
}

// The file of a file specification's embedded-file dictionary: under /F, else under /UF.
std::string embeddedFileBytes(const Object& fileSpec)
{
    std::string bytes;
    if (!fileSpec.isDict())
        return bytes;
    const Object files = fileSpec.dictLookup("EF");
    if (!files.isDict())
        return bytes;
    Object stream = files.dictLookup("F");
    if (!stream.isStream())
        stream = files.dictLookup("UF");
    if (stream.isStream())
        readStream(*stream.getStream(), bytes);
    return bytes;
}

// The file of a file-attachment annotation: the name is the first string among /F, /DOS, /Unix
// and /Mac of a /FS dictionary of type Filespec, and the bytes are those of the stream kept under
// the same key in /EF. A file specification without any of these names has no key under which to
// look, and so no bytes.
void readAttachment(const Dict& annotation, std::string& name, std::string& bytes)
{
    const Object spec = annotation.lookup("FS");
    if (!spec.isDict() || !spec.dictLookup("Type").isName("Filespec"))
        return;
    const char* key = nullptr;
    for (const char* candidate : {"F", "DOS", "Unix", "Mac"}) {
        const Object value = spec.dictLookup(candidate);
        if (value.isString()) {
            name = value.getString()->toStr();
            key = candidate;
            break;
        }
    }
    if (!key)
        return;
    const Object files = spec.dictLookup("EF");
    if (!files.isDict())
        return;
    Object stream = files.dictLookup(key);
    if (stream.isStream())
        readStream(*stream.getStream(), bytes);
}

} // namespace

// ---- the pages' own dictionaries -----------------------------------------------------------

Object PDFReader::Impl::pageDictionary(int number)
{
    return pageTree().pageDictionary(number);
}

// ---- annotations ----------------------------------------------------------------------------

// The annotations of a page are the entries of its /Annots array that are dictionaries with a
// rectangle of four numbers, in array order. The kit's own annotation classes are not used: they
// keep every page's annotations for the document's life and search the page tree once per
// annotation, which grows with the page count on the long files of the page-stream input.
const std::vector<Object>& PDFReader::pageAnnotations()
{
    if (impl_->annotations_page == page_)
        return impl_->annotations;
    impl_->annotations.clear();
    impl_->annotations_page = 0;
    for (const Object& annotation : impl_->pageTree().annotations(page_)) {
        if (!annotation.isDict())
            continue;
        const Object rectangle = annotation.dictLookup("Rect");
        if (!rectangle.isArray() || rectangle.arrayGetLength() != 4)
            continue;
        bool numbers = true;
        for (int k = 0; k < 4; ++k)
            numbers = numbers && rectangle.arrayGet(k).isNum();
        if (numbers)
            impl_->annotations.push_back(annotation.copy());
    }
    impl_->annotations_page = page_;
    return impl_->annotations;
}

// The dictionary of annotation n of the selected page, after the checks every annotation query
// makes.
bool PDFReader::annotationDictionary(int n, Object& out)
{
    if (!open_)
        return fail("No PDF file was open", -3);
    if (!pageIsSelected())
        return fail("Wrong page number", -4);
    try {
        const auto& list = pageAnnotations();
        if (n > static_cast<int>(list.size()))
            return fail("Wrong annotation number", -5);
        if (n < 1)
            return fail("Wrong annotation number; first annotation has number 1", -5);
        out = list[static_cast<std::size_t>(n - 1)].copy();
    } catch (const PDFReaderException& exception) {
        failWithException(exception);
        return false;
    }
    return true;
}

int PDFReader::getAnnotationsNo()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file was open", -3), -1;
    if (!pageIsSelected())
        return fail("Wrong page number", -4), -1;
    try {
        return static_cast<int>(pageAnnotations().size());
    } catch (const PDFReaderException& exception) {
        failWithException(exception);
        return -1;
    }
}

std::string PDFReader::getAnnotationSubtype(int n)
{
    beginOperation();
    Object annotation;
    if (!annotationDictionary(n, annotation))
        return std::string();
    const Object subtype = annotation.dictLookup("Subtype");
    if (!subtype.isName())
        return fail("Can not read annotation subtype", -13), std::string();
    return converted(subtype.getName());
}

std::string PDFReader::getAnnotationTitle(int n)
{
    beginOperation();
    Object annotation;
    if (!annotationDictionary(n, annotation))
        return std::string();
    const Object title = annotation.dictLookup("T");
    if (!title.isString())
        return fail("Can not read annotation name", -6), std::string();
    return converted(title.getString()->toStr());
}

std::string PDFReader::getAnnotationContent(int n)
{
    beginOperation();
    Object annotation;
    if (!annotationDictionary(n, annotation))
        return std::string();
    const Object contents = annotation.dictLookup("Contents");
    if (!contents.isString())
        return fail("Can not read annotation content", -7), std::string();
    return converted(contents.getString()->toStr());
}

pdfin::AnnotatedFile PDFReader::getAnnotatedFile(int n)
{
    beginOperation();
    Object annotation;
    if (!annotationDictionary(n, annotation))
        return {};
    const Object subtype = annotation.dictLookup("Subtype");
    if (!subtype.isName())
        return fail("Can not read annotation subtype", -13), pdfin::AnnotatedFile();
    if (!subtype.isName("FileAttachment"))
        return fail("Annotation subtype is not a \"FileAttachment\"", -13), pdfin::AnnotatedFile();
    std::string name;
    pdfin::AnnotatedFile file;
    readAttachment(*annotation.getDict(), name, file.contents);
    file.fileName = converted(name);
    if (const auto slash = file.fileName.rfind('/'); slash != std::string::npos)
        file.fileName.erase(0, slash + 1);
    file.size = static_cast<std::int32_t>(file.contents.size());
    return file;
}

// ---- metadata streams -----------------------------------------------------------------------

std::string PDFReader::getDocMetadata()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), std::string();
    const Object catalog = impl_->document->getXRef()->getCatalog();
    Object metadata = catalog.isDict() ? catalog.dictLookup("Metadata") : Object();
    if (!metadata.isStream())
        return fail("No MetaData stream", -12), std::string();
    std::string bytes;
    readStream(*metadata.getStream(), bytes);
    return bytes;
}

std::string PDFReader::getPageMetadata()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file was open", -3), std::string();
    if (!pageIsSelected())
        return fail("Wrong page number", -4), std::string();
    try {
        const Object page = impl_->pageDictionary(page_);
        Object metadata = page.isDict() ? page.dictLookup("Metadata") : Object();
        if (!metadata.isStream())
            return fail("No MetaData stream", -12), std::string();
        const Object subtype = metadata.streamGetDict()->lookup("Subtype");
        if (!subtype.isName("XML"))
            error(errSyntaxWarning, -1, "Unknown Metadata type: '{0:s}'",
                  subtype.isName() ? subtype.getName() : "???");
        std::string bytes;
        readStream(*metadata.getStream(), bytes);
        return bytes;
    } catch (const PDFReaderException& exception) {
        failWithException(exception);
        return std::string();
    }
}

// ---- embedded files -------------------------------------------------------------------------

int PDFReader::getNumEmbeddedFiles()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file was open", -3), -1;
    return static_cast<int>(embeddedFiles(*impl_->document->getXRef()).size());
}

bool PDFReader::embeddedFileNumberIsValid(int n)
{
    if (!open_)
        return fail("No PDF file is open", -3);
    if (n < 1 || n > static_cast<int>(embeddedFiles(*impl_->document->getXRef()).size()))
        return fail("Wrong embedded file number", -5);
    return true;
}

std::string PDFReader::getEmbeddedFileName(int n)
{
    beginOperation();
    if (!embeddedFileNumberIsValid(n))
        return std::string();
    const auto files = embeddedFiles(*impl_->document->getXRef());
    const std::u32string name = codePoints(converted(files[static_cast<std::size_t>(n - 1)].key));
    const UnicodeMap* map = pdfin::textEncoding();
    if (!map)
        return converted(files[static_cast<std::size_t>(n - 1)].key);
    std::string out;
    pdfin::encodeFragment(name.data(), static_cast<int>(name.size()), *map, /*primaryLR=*/true, out);
    return out;
}

std::string PDFReader::getEmbeddedFileContent(int n)
{
    beginOperation();
    if (!embeddedFileNumberIsValid(n))
        return std::string();
    const auto files = embeddedFiles(*impl_->document->getXRef());
    return embeddedFileBytes(files[static_cast<std::size_t>(n - 1)].value);
}

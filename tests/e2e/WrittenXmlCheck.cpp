// Which files are XML is judged by their first bytes, not by their names: the program writes XML
// under many endings (.xtf, .rsp, .xml, names the ticket gives), and a MIME container or a log is
// no XML whatever it is called. libxml2 and expat both judge, namespace-aware, since the readers
// downstream are built on either: a prefix no element declares is an error for both, a name beyond
// the older name tables for expat only (ExpatXmlCheck.h). libxml2 reads each document from memory
// and from disk, in chunks as xmllint does, since the platform's libxml2 refuses from a file some
// long names that it takes from memory.
#include "WrittenXmlCheck.h"

// QPDF without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

#include "ExpatXmlCheck.h"
#include "core/BytestringC.h"
#include "core/ScratchDirectory.h"
#include "core/StringC.h"

namespace {

// Enough of a file to see past a byte order mark and leading white space to its first tag.
constexpr std::size_t kHeadBytes = 256;

enum class Content {
    kXml,
    kPdf,
    kOther,
};

std::string headOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// A letter, '_', ':' or the first byte of a character beyond ASCII: what a tag's name starts with.
bool startsName(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

Content contentOf(const std::string& head)
{
    if (head.starts_with("%PDF-"))
        return Content::kPdf;
    if (head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE"))
        return Content::kXml; // UTF-16 with its byte order mark
    const std::size_t bom = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::size_t at = head.find_first_not_of(" \t\r\n", bom);
    if (at == std::string::npos || at + 1 >= head.size() || head[at] != '<')
        return Content::kOther;
    const bool declaration = head.compare(at, 5, "<?xml") == 0;
    return declaration || startsName(static_cast<unsigned char>(head[at + 1])) ? Content::kXml
                                                                               : Content::kOther;
}

// libxml2 reports every error of a document; the first one is where the damage starts.
void keepFirstError(void* context, xmlErrorPtr error)
{
    auto* first = static_cast<std::optional<XmlProblem>*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    if (error->level < XML_ERR_ERROR || first->has_value())
        return;
    std::string message = error->message != nullptr ? error->message : "";
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    *first = XmlProblem{error->line, message};
}

// Why libxml2 takes the document `read` gives it for no namespace-well-formed XML document;
// nothing when it takes it for one. Nothing is fetched from the network and no external entity is
// read: the document is judged as it stands.
template <typename Read> std::optional<XmlProblem> libxml2Problem(Read read)
{
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                               &xmlFreeParserCtxt);
    std::optional<XmlProblem> first;
    context->_private = &first;
    context->sax->serror = &keepFirstError;
    xmlFreeDoc(read(context.get()));
    if (context->wellFormed != 0 && context->nsWellFormed != 0)
        return std::nullopt;
    return first.value_or(XmlProblem{0, "not well-formed"});
}

std::optional<XmlProblem> libxml2MemoryProblem(const std::string& bytes)
{
    return libxml2Problem([&bytes](xmlParserCtxtPtr context) {
        return xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                 XML_PARSE_NONET);
    });
}

// A file is read as xmllint and xsltproc read it, in chunks: the platform's libxml2 can refuse a
// long name a chunk ends in that it takes from memory.
std::optional<XmlProblem> libxml2FileProblem(const std::string& path)
{
    std::optional<XmlProblem> problem = libxml2Problem([&path](xmlParserCtxtPtr context) {
        return xmlCtxtReadFile(context, path.c_str(), nullptr, XML_PARSE_NONET);
    });
    if (problem)
        problem->message = "read from the file: " + problem->message;
    return problem;
}

// The same for bytes that are no file of their own (an XMP packet): they are read from a file
// written for the purpose.
std::optional<XmlProblem> libxml2FileProblemOfBytes(const std::string& bytes)
{
    const ScratchDirectory scratch;
    return libxml2FileProblem(scratch.write("packet.xml", bytes));
}

// The problems of one document, each line saying where.
std::vector<std::string> described(const std::string& where, const std::vector<XmlProblem>& problems)
{
    std::vector<std::string> lines;
    for (const XmlProblem& problem : problems)
        lines.push_back(where + ":" + std::to_string(problem.line) + ": " + problem.message);
    return lines;
}

// What both readers find in one document: libxml2 from memory, or, where it takes the bytes so,
// from the file `readFile` reads.
template <typename ReadFile>
std::vector<XmlProblem> readersProblems(const std::string& bytes, ReadFile readFile, const ExpatXmlCheck& expat)
{
    std::vector<XmlProblem> found;
    std::optional<XmlProblem> problem = libxml2MemoryProblem(bytes);
    if (!problem)
        problem = readFile();
    if (problem)
        found.push_back(std::move(*problem));
    found.insert(found.end(), expat.problems().begin(), expat.problems().end());
    return found;
}

void append(std::vector<std::string>& problems, std::vector<std::string> more)
{
    problems.insert(problems.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
}

std::string bytesOf(const std::shared_ptr<Buffer>& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

bool isXmpStream(QPDFObjectHandle object)
{
    if (!object.isStream())
        return false;
    QPDFObjectHandle dictionary = object.getDict();
    QPDFObjectHandle subtype = dictionary.getKey("/Subtype");
    return dictionary.getKey("/Type").isNameAndEquals("/Metadata") &&
           (subtype.isNull() || subtype.isNameAndEquals("/XML"));
}

// The problems of the XMP packets of a PDF, wherever they hang: the catalog, pages, form XObjects,
// images, fonts. A stream never sits inside an object stream, so only the objects the
// cross-reference table places in the file itself are read; the compressed ones stay unparsed,
// which keeps the check cheap on print files of many thousand pages. A PDF QPDF cannot open
// (damaged or locked by a password on purpose) is the business of the test that made it so. The
// catalog's packet may declare the schemas of the other packets, which are then held to it.
std::vector<std::string> xmpProblems(const std::string& pdfBytes, const std::string& name)
{
    std::vector<std::string> problems;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    QPDFObjGen catalog_packet;
    try {
        pdf.processMemoryFile(name.c_str(), pdfBytes.data(), pdfBytes.size());
        QPDFObjectHandle catalog_metadata = pdf.getRoot().getKey("/Metadata");
        if (catalog_metadata.isStream())
            catalog_packet = catalog_metadata.getObjGen();
    } catch (const std::exception&) {
        return problems;
    }
    std::optional<ExpatXmlCheck> document;
    std::vector<std::pair<std::string, ExpatXmlCheck>> others;
    for (const auto& [object_id, entry] : pdf.getXRefTable()) {
        if (entry.getType() != 1)
            continue;
        const std::string where = name + " object " + object_id.unparse(' ') + " (XMP packet)";
        std::string packet;
        try {
            QPDFObjectHandle object = pdf.getObject(object_id);
            if (!isXmpStream(object))
                continue;
            packet = bytesOf(object.getStreamData(qpdf_dl_all));
        } catch (const std::exception& error) {
            problems.push_back(where + ": " + error.what());
            continue;
        }
        ExpatXmlCheck expat(packet);
        const auto readFile = [&packet] { return libxml2FileProblemOfBytes(packet); };
        append(problems, described(where, readersProblems(packet, readFile, expat)));
        if (object_id == catalog_packet)
            document.emplace(std::move(expat));
        else
            others.emplace_back(where, std::move(expat));
    }
    if (document)
        for (const auto& [where, expat] : others)
            append(problems, described(where, expat.undeclaredBy(*document)));
    return problems;
}

// An XML print container carries each document's PDF as Base64 in a "file" element; those PDFs
// are written by the run as much as any file beside them.
std::vector<std::string> embeddedPdfProblems(const std::string& xml, const std::string& name)
{
    static const std::string kStart = "transferEncoding=\"base64\">";
    std::vector<std::string> problems;
    int number = 0;
    for (std::size_t at = xml.find(kStart); at != std::string::npos; at = xml.find(kStart, at)) {
        at += kStart.size();
        const std::size_t end = xml.find('<', at);
        BytestringC pdf;
        pdf.decodeBase64(StringC(xml.substr(at, end - at)));
        const std::string where = name + " embedded PDF " + std::to_string(++number);
        append(problems,
               xmpProblems(std::string(pdf.c_str(), static_cast<std::size_t>(pdf.length())), where));
    }
    return problems;
}

std::vector<std::string> problemsOf(const std::string& path, const std::string& name)
{
    switch (contentOf(headOf(path))) {
    case Content::kXml: {
        const std::string xml = ScratchDirectory::read(path);
        const auto readFile = [&path] { return libxml2FileProblem(path); };
        std::vector<std::string> problems = described(name, readersProblems(xml, readFile, ExpatXmlCheck(xml)));
        if (!problems.empty())
            return problems;
        return embeddedPdfProblems(xml, name);
    }
    case Content::kPdf:
        return xmpProblems(ScratchDirectory::read(path), name);
    case Content::kOther:
        return {};
    }
    return {};
}

} // namespace

WrittenXmlCheck::WrittenXmlCheck(std::string folder, std::vector<MalformedOnPurpose> exempt)
    : folder_(std::move(folder)), exempt_(std::move(exempt)), before_(filesIn(folder_))
{
}

std::vector<std::string> WrittenXmlCheck::problems() const
{
    std::vector<std::string> problems;
    for (const auto& [name, stamp] : filesIn(folder_)) {
        const auto before = before_.find(name);
        if (before != before_.end() && sameStamp(before->second, stamp))
            continue; // put there before the check began, and left alone since
        if (exempted(name))
            continue;
        append(problems, problemsOf(folder_ + name, name));
    }
    return problems;
}

void WrittenXmlCheck::expectWellFormed() const
{
    for (const std::string& problem : problems())
        ADD_FAILURE() << "the run wrote XML a reader refuses or misreads: " << problem;
}

// The regular files under `folder`, by their names relative to it. Links are the test's own
// doing and are not followed.
std::map<std::string, WrittenXmlCheck::Stamp> WrittenXmlCheck::filesIn(const std::string& folder)
{
    std::map<std::string, Stamp> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        struct stat status = {};
        if (::lstat(it->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        files.emplace(it->path().lexically_relative(folder).string(),
                      Stamp{status.st_ino, status.st_size, status.st_mtim});
    }
    return files;
}

// A file written anew under the same name gets a new inode when it is renamed into place, a new
// size or a new modification time when it is rewritten in place.
bool WrittenXmlCheck::sameStamp(const Stamp& a, const Stamp& b)
{
    return a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

bool WrittenXmlCheck::exempted(const std::string& name) const
{
    for (const MalformedOnPurpose& file : exempt_)
        if (file.name == name)
            return true;
    return false;
}

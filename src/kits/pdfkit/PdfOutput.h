#pragma once
// The object writer under every document: objects go to the file (or the memory buffer) the
// moment they are finished, and only their byte offsets stay behind for the cross-reference
// table. This keeps a print file of hundreds of thousands of pages in a few bytes per object.
// Object numbers are handed out first and written later, in any order; a number that is never
// written becomes a free entry.
// Asked to (PDF 1.5 and later), the objects that are not streams (page
// dictionaries, annotations, page tree nodes) are gathered into compressed object streams and the
// cross-reference table becomes a compressed stream too: in a print file of small pages these are
// most of the bytes besides the pages' content.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {

class Encryption;

class PdfOutput {
public:
    // Creates a new file under the first name `nextName` gives that no file bears, exclusively and
    // as a file the run's end knows from its first moment (CreateEnteredFile): the name goes into
    // `entered` before the file exists. A name found taken is never touched, and the next one is
    // tried. A create reported failed is judged by what stands: a file it made all the same is
    // removed again, and stays entered while it cannot be. Throws KitError kErrFileOpen when no file
    // can be created.
    static PdfOutput toFile(std::string& entered, const std::function<std::string()>& nextName);
    static PdfOutput toMemory();

    PdfOutput(PdfOutput&& other) noexcept;
    PdfOutput& operator=(PdfOutput&& other) noexcept;
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;
    ~PdfOutput();

    void writeHeader(std::string_view version);
    // From here on every string and stream is written encrypted; the encryption dictionary
    // and its trailer entry come with finish().
    void encryptWith(std::unique_ptr<Encryption> encryption);
    // Gathers every later object that is not a stream into object streams compressed at
    // `compress_level` (above 0), and ends the file with a cross-reference stream. PDF 1.5 and later.
    void packObjects(int compress_level);
    bool packsObjects() const { return pack_level_ > 0; }
    int allocate();
    void writeObject(int number, std::string_view body);
    // A stream object: `dictionary` holds the entries without "<<" ">>", /Length and /Filter;
    // a compression level above 0 stores the data Flate-compressed, unless compressing would not
    // make the object smaller (a page's few operators that only draw an imported page).
    void writeStream(int number, std::string_view dictionary, std::string_view data, int compress_level);
    // Cross-reference table and trailer; closes a file. Throws KitError kErrWrite on I/O errors.
    void finish(int root, int info, std::string_view id_hex);

    // Memory output only: the finished document.
    std::string& memory() { return memory_; }

private:
    PdfOutput() = default;
    void write(std::string_view bytes);
    void beginObject(int number);
    void writeDirect(int number, std::string_view body);
    void closeFile();
    void writeStreamObject(int number, std::string_view dictionary, std::string_view data, bool compressed);
    void pack(int number, std::string_view body);
    void flushPack();
    std::string trailerEntries(int root, int info, std::string_view id_hex) const;
    void writeCrossReferenceTable(const std::string& trailer);
    void writeCrossReferenceStream(const std::string& trailer, int compress_level);

    // One compressor for all streams of the document: a fresh one per stream would allocate
    // and clear its quarter-megabyte state for every page. Short streams (page packets, small
    // content) do without it (ShortDeflate.h): resetting it alone cost more than compressing a
    // few hundred bytes.
    struct Deflater;
    struct DeflaterDeleter {
        void operator()(Deflater* deflater) const;
    };
    using DeflaterPtr = std::unique_ptr<Deflater, DeflaterDeleter>;
    void startCompressing(int level);
    // Appends what `data` compresses to; `last` ends the compressed stream.
    void compressPiece(std::string_view data, bool last, std::string& out);
    std::string compress(std::string_view data, int level);

    DeflaterPtr deflater_;
    std::unique_ptr<Encryption> encryption_;
    int encrypt_object_ = 0;
    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> file_buffer_; // the file's buffer; outlives the file, closed first
    std::string memory_;
    bool to_memory_ = false;
    bool failed_ = false;
    std::uint64_t offset_ = 0;
    // Index = object number; 0 = not written. An object in an object stream has the top bit set,
    // the stream's number above bit 32 and its index in the stream below.
    std::vector<std::uint64_t> offsets_{0};

    // The object stream being gathered; written once it is full and at the end.
    struct Pack
    {
        int number = 0;
        int count = 0;
        std::string header; // "number offset " pairs
        std::string bodies;
    };
    Pack pack_;
    int pack_level_ = 0; // 0 = every object stands on its own
};

// PDF syntax pieces.
std::string pdfName(std::string_view name);
std::string pdfTextString(std::u16string_view text);
std::string pdfRef(int number);

} // namespace pdfkit

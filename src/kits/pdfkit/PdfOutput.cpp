#include "kits/pdfkit/PdfOutput.h"

#include "kits/pdfkit/Encryption.h"
#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/ShortDeflate.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "core/RunScratchFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace pdfkit {

namespace {
// Large writes go straight through; this buffer only gathers the many small object pieces.
constexpr size_t kFileBufferBytes = 1 << 20;
// The second header line: four bytes above 127 mark the file as binary for transfer programs.
constexpr std::string_view kBinaryMarker = "%\xE2\xE3\xCF\xD3\n";

// A reader inflates a whole object stream to reach one object in it: a hundred objects (or a
// few hundred kilobytes of big ones) compress nearly as well as more and keep that cheap.
constexpr int kObjectsPerStream = 100;
constexpr size_t kPackBytes = 256 * 1024;

// Names tried for a new file before creation gives up; each carries the process id, so only
// leftovers of an earlier process of the same id can hold one.
constexpr int kMaxNameAttempts = 1000;

constexpr std::uint64_t kPackedFlag = std::uint64_t{1} << 63;

std::uint64_t packedEntry(int stream, int index)
{
    return kPackedFlag | (static_cast<std::uint64_t>(stream) << 32) | static_cast<std::uint32_t>(index);
}

bool isPacked(std::uint64_t entry)
{
    return (entry & kPackedFlag) != 0;
}

int bytesFor(std::uint64_t value)
{
    int bytes = 1;
    while (value >>= 8) {
        ++bytes;
    }
    return bytes;
}

void appendBigEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}
} // namespace

PdfOutput PdfOutput::toFile(std::string& entered, const std::function<std::string()>& nextName)
{
    PdfOutput output;
    // The C library takes the size only with a buffer of ours: given none, it buffers a page. Taken
    // before the file is made, so that no memory wanted after it leaves an empty file behind.
    output.file_buffer_ = std::make_unique_for_overwrite<char[]>(kFileBufferBytes);
    std::string path;
    int fd = -1;
    for (int attempt = 0; attempt < kMaxNameAttempts && fd < 0; ++attempt) {
        path = nextName();
        fd = CreateEnteredFile(entered, path, O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd >= 0) {
        output.file_ = ::fdopen(fd, "wb");
        if (!output.file_) {
            const int error = errno;
            ::close(fd);
            RemoveRunScratchFile(entered);
            errno = error;
        }
    }
    if (!output.file_) {
        throw KitError(kErrFileOpen, "Couldn't open PDF file '" + path + "' for writing (" +
                                         std::strerror(errno) + ")");
    }
    std::setvbuf(output.file_, output.file_buffer_.get(), _IOFBF, kFileBufferBytes);
    return output;
}

PdfOutput PdfOutput::toMemory()
{
    PdfOutput output;
    output.to_memory_ = true;
    return output;
}

struct PdfOutput::Deflater {
    z_stream stream{};
    int level = -1;
};

void PdfOutput::DeflaterDeleter::operator()(Deflater* deflater) const
{
    deflateEnd(&deflater->stream);
    delete deflater;
}

void PdfOutput::startCompressing(int level)
{
    if (!deflater_ || deflater_->level != level) {
        deflater_.reset();
        auto fresh = DeflaterPtr(new Deflater);
        if (deflateInit(&fresh->stream, level) != Z_OK) {
            fresh.release(); // never initialised: nothing for deflateEnd to free
            throw KitError(kErrWrite, "Flate compression cannot start");
        }
        fresh->level = level;
        deflater_ = std::move(fresh);
    } else {
        deflateReset(&deflater_->stream);
    }
}

void PdfOutput::compressPiece(std::string_view data, bool last, std::string& out)
{
    z_stream& z = deflater_->stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    do {
        // Room for all of it at once: a whole stream given in one piece takes one call.
        const size_t used = out.size();
        const size_t room = std::max<size_t>(deflateBound(&z, z.avail_in), 1024);
        out.resize(used + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = static_cast<uInt>(room);
        result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        out.resize(used + room - z.avail_out);
        if (result == Z_STREAM_ERROR) {
            throw KitError(kErrWrite, "Flate compression failed");
        }
    } while (last ? result != Z_STREAM_END : z.avail_in > 0 || z.avail_out == 0);
}

std::string PdfOutput::compress(std::string_view data, int level)
{
    // A short stream saves a few dozen bytes at the best level, for several times the work.
    if (data.size() <= kShortDeflateBytes) {
        return shortZlib(data);
    }
    startCompressing(level);
    std::string out;
    compressPiece(data, true, out);
    return out;
}

PdfOutput::PdfOutput(PdfOutput&& other) noexcept
    : deflater_(std::move(other.deflater_)), encryption_(std::move(other.encryption_)),
      encrypt_object_(other.encrypt_object_), file_(std::exchange(other.file_, nullptr)),
      file_buffer_(std::move(other.file_buffer_)), memory_(std::move(other.memory_)),
      to_memory_(other.to_memory_), failed_(other.failed_), offset_(other.offset_),
      offsets_(std::move(other.offsets_)), pack_(std::move(other.pack_)), pack_level_(other.pack_level_)
{
}

PdfOutput& PdfOutput::operator=(PdfOutput&& other) noexcept
{
    if (this != &other) {
        closeFile();
        deflater_ = std::move(other.deflater_);
        encryption_ = std::move(other.encryption_);
        encrypt_object_ = other.encrypt_object_;
        file_ = std::exchange(other.file_, nullptr);
        file_buffer_ = std::move(other.file_buffer_);
        memory_ = std::move(other.memory_);
        to_memory_ = other.to_memory_;
        failed_ = other.failed_;
        offset_ = other.offset_;
        offsets_ = std::move(other.offsets_);
        pack_ = std::move(other.pack_);
        pack_level_ = other.pack_level_;
    }
    return *this;
}

PdfOutput::~PdfOutput()
{
    closeFile();
}

void PdfOutput::closeFile()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void PdfOutput::write(std::string_view bytes)
{
    if (to_memory_) {
        memory_.append(bytes);
    } else if (file_ && !bytes.empty()) {
        // An empty view may carry no buffer at all, which fwrite does not take.
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            failed_ = true;
    }
    offset_ += bytes.size();
}

void PdfOutput::writeHeader(std::string_view version)
{
    write("%PDF-");
    write(version);
    write("\n");
    write(kBinaryMarker);
}

void PdfOutput::encryptWith(std::unique_ptr<Encryption> encryption)
{
    encryption_ = std::move(encryption);
    encrypt_object_ = allocate();
}

void PdfOutput::packObjects(int compress_level)
{
    pack_level_ = compress_level;
}

int PdfOutput::allocate()
{
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfOutput::beginObject(int number)
{
    offsets_.at(static_cast<size_t>(number)) = offset_;
    write(std::to_string(number));
    write(" 0 obj\n");
}

void PdfOutput::writeObject(int number, std::string_view body)
{
    if (pack_level_ > 0) {
        pack(number, body);
    } else {
        writeDirect(number, body);
    }
}

void PdfOutput::writeDirect(int number, std::string_view body)
{
    beginObject(number);
    if (encryption_) {
        write(encryptStrings(body, *encryption_, number));
    } else {
        write(body);
    }
    write("\nendobj\n");
}

void PdfOutput::pack(int number, std::string_view body)
{
    if (pack_.count == 0) {
        pack_.number = allocate();
    }
    offsets_.at(static_cast<size_t>(number)) = packedEntry(pack_.number, pack_.count);
    pack_.header += std::to_string(number);
    pack_.header += ' ';
    pack_.header += std::to_string(pack_.bodies.size());
    pack_.header += ' ';
    // Strings stay plain here: an encrypted file encrypts the object stream as a whole.
    pack_.bodies += body;
    pack_.bodies += '\n';
    if (++pack_.count == kObjectsPerStream || pack_.bodies.size() >= kPackBytes) {
        flushPack();
    }
}

void PdfOutput::flushPack()
{
    if (pack_.count == 0) {
        return;
    }
    const std::string dictionary =
        "/Type/ObjStm/N " + std::to_string(pack_.count) + "/First " + std::to_string(pack_.header.size());
    pack_.header += pack_.bodies;
    writeStreamObject(pack_.number, dictionary, compress(pack_.header, pack_level_), true);
    pack_.header.clear();
    pack_.bodies.clear();
    pack_.count = 0;
}

void PdfOutput::writeStream(int number, std::string_view dictionary, std::string_view data, int compress_level)
{
    if (compress_level > 0 && !data.empty()) {
        std::string compressed = compress(data, compress_level);
        // Naming the filter costs bytes too: a few operators compress to more than they were.
        if (compressed.size() + std::string_view("/Filter/FlateDecode").size() < data.size()) {
            writeStreamObject(number, dictionary, compressed, true);
            return;
        }
    }
    writeStreamObject(number, dictionary, data, false);
}

void PdfOutput::writeStreamObject(int number, std::string_view dictionary, std::string_view data,
                                  bool compressed)
{
    std::string encrypted;
    std::string dictionary_text(dictionary);
    if (encryption_) {
        dictionary_text = encryptStrings(dictionary, *encryption_, number);
        const bool plain_metadata =
            !encryption_->encryptsMetadata() && dictionary.find("/Type/Metadata") != std::string_view::npos;
        if (!plain_metadata) {
            encrypted = encryption_->encrypt(number, data);
            data = encrypted;
        }
    }
    beginObject(number);
    write("<<");
    write(dictionary_text);
    write(compressed ? "/Filter/FlateDecode/Length " : "/Length ");
    write(std::to_string(data.size()));
    write(">>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

void PdfOutput::finish(int root, int info, std::string_view id_hex)
{
    flushPack();
    const std::string trailer = trailerEntries(root, info, id_hex);
    if (encryption_) {
        // The encryption dictionary itself is the one object written as it stands, never packed.
        const std::string dictionary = encryption_->dictionary();
        encryption_.reset();
        writeDirect(encrypt_object_, dictionary);
    }
    if (pack_level_ > 0) {
        writeCrossReferenceStream(trailer, pack_level_);
    } else {
        writeCrossReferenceTable(trailer);
    }
    if (file_) {
        if (std::fflush(file_) != 0) {
            failed_ = true;
        }
        if (std::fclose(file_) != 0) {
            failed_ = true;
        }
        file_ = nullptr;
    }
    if (failed_) {
        throw KitError(kErrWrite,
                       std::string("Couldn't write the PDF output (") + std::strerror(errno) + ")");
    }
}

std::string PdfOutput::trailerEntries(int root, int info, std::string_view id_hex) const
{
    std::string entries = "/Root " + pdfRef(root);
    if (info > 0) {
        entries += "/Info " + pdfRef(info);
    }
    if (encrypt_object_ > 0) {
        entries += "/Encrypt " + pdfRef(encrypt_object_);
    }
    entries += "/ID[<" + std::string(id_hex) + "><" + std::string(id_hex) + ">]";
    return entries;
}

void PdfOutput::writeCrossReferenceTable(const std::string& trailer)
{
    const std::uint64_t xref_offset = offset_;
    write("xref\n0 " + std::to_string(offsets_.size()) + "\n");
    write("0000000000 65535 f \n");
    char line[32];
    for (size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] == 0) {
            write("0000000000 00001 f \n");
        } else {
            std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
            write(line);
        }
    }
    write("trailer\n<</Size " + std::to_string(offsets_.size()) + trailer + ">>\nstartxref\n");
    write(std::to_string(xref_offset) + "\n%%EOF\n");
}

// Rows of three fields: the kind (0 free, 1 at an offset, 2 in an object stream), the offset or
// the object stream's number, and the generation or the index in the stream. The rows are stored
// as differences to the row above (PNG "Up"), which turns the slowly growing offsets into
// mostly zeros before compression.
void PdfOutput::writeCrossReferenceStream(const std::string& trailer, int compress_level)
{
    const int number = allocate();
    const std::uint64_t xref_offset = offset_;
    offsets_[static_cast<size_t>(number)] = xref_offset;
    std::uint64_t largest = 0;
    for (const std::uint64_t entry : offsets_) {
        largest = std::max(largest, isPacked(entry) ? (entry & ~kPackedFlag) >> 32 : entry);
    }
    const int middle = bytesFor(largest);
    constexpr int kLast = 2; // generation 65535 of the head of the free list
    const size_t row_bytes = static_cast<size_t>(1 + middle + kLast);

    // The rows are compressed as they are made: only the compressed table stays in memory.
    constexpr size_t kPieceBytes = 16 * 1024;
    startCompressing(compress_level);
    std::string compressed;
    std::string rows;
    std::string previous(row_bytes, '\0');
    std::string row;
    for (size_t i = 0; i < offsets_.size(); ++i) {
        const std::uint64_t entry = offsets_[i];
        row.clear();
        if (i == 0) {
            appendBigEndian(row, 0, 1 + middle);
            appendBigEndian(row, 0xFFFF, kLast);
        } else if (entry == 0) {
            appendBigEndian(row, 0, 1 + middle);
            appendBigEndian(row, 1, kLast);
        } else if (isPacked(entry)) {
            appendBigEndian(row, 2, 1);
            appendBigEndian(row, (entry & ~kPackedFlag) >> 32, middle);
            appendBigEndian(row, entry & 0xFFFFFFFF, kLast);
        } else {
            appendBigEndian(row, 1, 1);
            appendBigEndian(row, entry, middle);
            appendBigEndian(row, 0, kLast);
        }
        rows += '\x02';
        for (size_t k = 0; k < row_bytes; ++k) {
            rows += static_cast<char>(row[k] - previous[k]);
        }
        previous.swap(row);
        if (rows.size() >= kPieceBytes) {
            compressPiece(rows, false, compressed);
            rows.clear();
        }
    }
    compressPiece(rows, true, compressed);
    const std::string dictionary = "/Type/XRef/Size " + std::to_string(offsets_.size()) + "/W[1 " +
                                   std::to_string(middle) + " " + std::to_string(kLast) +
                                   "]/DecodeParms<</Columns " + std::to_string(row_bytes) +
                                   "/Predictor 12>>" + trailer;
    writeStreamObject(number, dictionary, compressed, true);
    write("startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n");
}

std::string pdfName(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "/";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool regular = c > 0x20 && c < 0x7F && !std::strchr("#/()<>[]{}%", c);
        if (regular) {
            out += ch;
        } else {
            out += '#';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string pdfTextString(std::u16string_view text)
{
    bool plain = true;
    for (const char16_t c : text) {
        if (c < 0x20 || c > 0x7E) {
            plain = false;
            break;
        }
    }
    if (plain) {
        std::string out = "(";
        for (const char16_t c : text) {
            if (c == u'(' || c == u')' || c == u'\\') {
                out += '\\';
            }
            out += static_cast<char>(c);
        }
        return out + ")";
    }
    // UTF-16BE with byte order mark: the text-string form every reader accepts for any text.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (const char16_t c : text) {
        out += kHex[(c >> 12) & 0xF];
        out += kHex[(c >> 8) & 0xF];
        out += kHex[(c >> 4) & 0xF];
        out += kHex[c & 0xF];
    }
    return out + ">";
}

std::string pdfRef(int number)
{
    return std::to_string(number) + " 0 R";
}

} // namespace pdfkit

#include "kits/pdfkit/PdfOutput.h"

#include "kits/pdfkit/Encryption.h"
#include "kits/pdfkit/KitError.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace pdfkit {

namespace {
// Large writes go straight through; this buffer only gathers the many small object pieces.
constexpr size_t kFileBufferBytes = 1 << 20;
// The second header line: four bytes above 127 mark the file as binary for transfer programs.
constexpr std::string_view kBinaryMarker = "%\xE2\xE3\xCF\xD3\n";
} // namespace

PdfOutput PdfOutput::toFile(const std::string& path)
{
    PdfOutput output;
    output.file_ = std::fopen(path.c_str(), "wb");
    if (!output.file_) {
        throw KitError(kErrFileOpen, "Couldn't open PDF file '" + path + "' for writing (" +
                                         std::strerror(errno) + ")");
    }
    // The C library takes the size only with a buffer of ours: given none, it buffers a page.
    output.file_buffer_ = std::make_unique_for_overwrite<char[]>(kFileBufferBytes);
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

std::string PdfOutput::compress(std::string_view data, int level)
{
    if (!deflater_ || deflater_->level != level) {
        deflater_.reset();
        auto fresh = std::unique_ptr<Deflater, DeflaterDeleter>(new Deflater);
        if (deflateInit(&fresh->stream, level) != Z_OK) {
            fresh.release(); // never initialised: nothing for deflateEnd to free
            throw KitError(kErrWrite, "Flate compression cannot start");
        }
        fresh->level = level;
        deflater_ = std::move(fresh);
    } else {
        deflateReset(&deflater_->stream);
    }
    z_stream& z = deflater_->stream;
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
        throw KitError(kErrWrite, "Flate compression failed");
    }
    out.resize(z.total_out);
    return out;
}

PdfOutput::PdfOutput(PdfOutput&& other) noexcept
    : deflater_(std::move(other.deflater_)), encryption_(std::move(other.encryption_)),
      encrypt_object_(other.encrypt_object_), file_(std::exchange(other.file_, nullptr)),
      file_buffer_(std::move(other.file_buffer_)), memory_(std::move(other.memory_)),
      to_memory_(other.to_memory_), failed_(other.failed_), offset_(other.offset_),
      offsets_(std::move(other.offsets_))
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
    beginObject(number);
    if (encryption_) {
        write(encryptStrings(body, *encryption_, number));
    } else {
        write(body);
    }
    write("\nendobj\n");
}

void PdfOutput::writeStream(int number, std::string_view dictionary, std::string_view data, int compress_level)
{
    std::string compressed;
    const bool compressing = compress_level > 0 && !data.empty();
    if (compressing) {
        compressed = compress(data, compress_level);
        data = compressed;
    }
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
    write(compressing ? "/Filter/FlateDecode/Length " : "/Length ");
    write(std::to_string(data.size()));
    write(">>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

void PdfOutput::finish(int root, int info, std::string_view id_hex)
{
    if (encryption_) {
        // The encryption dictionary itself is the one object written as it stands.
        const std::string dictionary = encryption_->dictionary();
        encryption_.reset();
        writeObject(encrypt_object_, dictionary);
    }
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
    write("trailer\n<</Size " + std::to_string(offsets_.size()) + "/Root " + pdfRef(root));
    if (info > 0) {
        write("/Info " + pdfRef(info));
    }
    if (encrypt_object_ > 0) {
        write("/Encrypt " + pdfRef(encrypt_object_));
    }
    write("/ID[<" + std::string(id_hex) + "><" + std::string(id_hex) + ">]>>\nstartxref\n");
    write(std::to_string(xref_offset) + "\n%%EOF\n");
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
        throw KitError(kErrWrite, std::string("Couldn't write the PDF output (") + std::strerror(errno) + ")");
    }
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

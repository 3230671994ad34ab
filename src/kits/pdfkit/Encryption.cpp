/*
 * Encrypts the strings and streams of a PDF with the standard security handler. The constructor
 * chooses the scheme by PDF version and has QPDF derive the file key and the password entries;
 * dictionary() writes those entries out for the reader. encrypt() then works on one string or
 * stream at a time with the key of its object, and encryptStrings applies it to each string in an
 * object body. Permissions, metadata flag and document ID must be settled before the keys are
 * derived, because they enter the derivation or the entries.
 */
#include "kits/pdfkit/Encryption.h"

// Use QPDF's std::shared_ptr interface, not its transitional pointer type.
#define POINTERHOLDER_TRANSITION 4
#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitImpl.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoProvider.hh>

#include <array>
#include <cstdint>

namespace pdfkit {

namespace {

constexpr size_t kAesBlock = 16;

// Permission bits of the P entry: a right that is granted keeps its bit set.
constexpr std::uint32_t kBitPrint = 1u << 2;
constexpr std::uint32_t kBitModify = 1u << 3;
constexpr std::uint32_t kBitCopy = 1u << 4;
constexpr std::uint32_t kBitAnnots = 1u << 5;
constexpr std::uint32_t kBitForms = 1u << 8;
constexpr std::uint32_t kBitAccessible = 1u << 9;
constexpr std::uint32_t kBitAssemble = 1u << 10;
constexpr std::uint32_t kBitHiresPrint = 1u << 11;

// Starts with every right granted and clears the bits of those refused. With all rights granted
// the result is 0xFFFFFFFC, or -4 as the signed number that P is written as. Refusing only print
// gives -8 at revision 2, and -2056 from revision 3 on, where the high-resolution bit falls with
// it.
int permissionBits(const Permissions& p, int revision)
{
    // Bits 1 and 2 are always clear; every bit not named above is set.
    std::uint32_t bits = 0xFFFFFFFFu & ~3u;
    const std::pair<bool, std::uint32_t> rights[] = {
        {p.print, kBitPrint}, {p.modify, kBitModify}, {p.copy, kBitCopy}, {p.annots, kBitAnnots}};
    for (const auto& [granted, bit] : rights) {
        if (!granted) {
            bits &= ~bit;
        }
    }
    // Revision 2 does not define these rights, so their bits stay set there whatever was asked
    // for.
    if (revision >= 3) {
        const std::pair<bool, std::uint32_t> later_rights[] = {{p.forms, kBitForms},
                                                               {p.accessible, kBitAccessible},
                                                               {p.assemble, kBitAssemble},
                                                               {p.print && p.hires_print, kBitHiresPrint}};
        for (const auto& [granted, bit] : later_rights) {
            if (!granted) {
                bits &= ~bit;
            }
        }
    }
    return static_cast<int>(bits);
}

std::string hex(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<";
    for (const char c : bytes) {
        // Without the unsigned cast a byte above 0x7F could be negative and index outside the
        // digit table.
        const auto b = static_cast<unsigned char>(c);
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out + ">";
}

// Returns the random IV followed by the encrypted blocks: 20 bytes of data are padded to 32 and
// come out as 48.
std::string aesCbc(const std::string& key, std::string_view data)
{
    auto crypto = QPDFCryptoProvider::getImpl();
    std::array<unsigned char, kAesBlock> chain{};
    crypto->provideRandomData(chain.data(), chain.size());
    std::string out(reinterpret_cast<const char*>(chain.data()), chain.size()); // the IV leads the data
    // PKCS#5 padding: always 1 to 16 bytes, each holding the padding length.
    std::string padded(data);
    // Data that already fills its last block gets a whole block of padding, so a reader can always
    // take the last byte as the padding length.
    const size_t pad = kAesBlock - padded.size() % kAesBlock;
    padded.append(pad, static_cast<char>(pad));
    std::array<unsigned char, kAesBlock> unused{};
    // The cipher is started without chaining of its own; the loop below does the chaining, and the
    // last argument only fills the parameter.
    crypto->rijndael_init(true, reinterpret_cast<const unsigned char*>(key.data()), key.size(), false, unused.data());
    std::array<unsigned char, kAesBlock> block{};
    for (size_t offset = 0; offset < padded.size(); offset += kAesBlock) {
        for (size_t i = 0; i < kAesBlock; ++i) {
            block[i] = static_cast<unsigned char>(padded[offset + i]) ^ chain[i];
        }
        // The encrypted block replaces the chain value, which the next block is combined with.
        crypto->rijndael_process(block.data(), chain.data());
        out.append(reinterpret_cast<const char*>(chain.data()), kAesBlock);
    }
    crypto->rijndael_finalize();
    return out;
}

// The output is as long as the input and carries no IV. Each call keys a new cipher, so the result
// does not depend on what was encrypted before.
std::string rc4(const std::string& key, std::string_view data)
{
    auto crypto = QPDFCryptoProvider::getImpl();
    std::string out(data.size(), '\0');
    crypto->RC4_init(reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()));
    crypto->RC4_process(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                        reinterpret_cast<unsigned char*>(out.data()));
    crypto->RC4_finalize();
    return out;
}

} // namespace

Encryption::Encryption(int version_code, const std::string& user_password, const std::string& owner_password,
                       const Permissions& permissions, const std::string& id1)
    : encrypt_metadata_(permissions.encrypt_metadata)
{
    // An empty owner password would let the user password grant every right; the standard
    // algorithm then takes the user password in its place, as QPDF does.
    const std::string& owner = owner_password.empty() ? user_password : owner_password;
    struct Scheme {
        int min_version, v, r, key_bytes;
        bool aes;
    };
    // Newest first, and the first row whose minimum is not above the version wins: 17 takes the
    // AES-128 row, 13 falls through to 40-bit RC4. A new row must keep this order.
    static constexpr Scheme kSchemes[] = {
        {20, 5, 6, 32, true}, {16, 4, 4, 16, true}, {14, 2, 3, 16, false}, {0, 1, 2, 5, false}};
    for (const Scheme& scheme : kSchemes) {
        if (version_code >= scheme.min_version) {
            v_ = scheme.v;
            r_ = scheme.r;
            key_bytes_ = scheme.key_bytes;
            aes_ = scheme.aes;
            break;
        }
    }
    if (r_ < 4) {
        encrypt_metadata_ = true; // older revisions always encrypt metadata
    }
    // The P value enters the computations below, so it has to be final here and be the same number
    // that dictionary() writes.
    p_ = permissionBits(permissions, r_);
    // In this scheme the file key is not derived from a password; OE and UE carry it in encrypted
    // form, and one call fills all the entries.
    if (v_ == 5) {
        QPDF::compute_encryption_parameters_V5(user_password.c_str(), owner.c_str(), v_, r_, key_bytes_, p_,
                                               encrypt_metadata_, id1, key_, o_, u_, oe_, ue_, perms_);
        return;
    }
    // The O entry has to exist first, since the file key is derived from it together with the user
    // password, P and the document ID.
    QPDF::compute_encryption_O_U(user_password.c_str(), owner.c_str(), v_, r_, key_bytes_, p_, encrypt_metadata_,
                                 id1, o_, u_);
    key_ = QPDF::compute_encryption_key(
        user_password, QPDF::EncryptionData(v_, r_, key_bytes_, p_, o_, u_, "", "", "", id1, encrypt_metadata_));
}

Encryption::~Encryption()
{
    key_.assign(key_.size(), '\0');
}

std::string Encryption::dictionary() const
{
    // This length is in bits, while the one in the crypt filter below is in bytes: AES-128 gives
    // 128 here and 16 there.
    std::string dict = "<</Filter/Standard/V " + std::to_string(v_) + "/R " + std::to_string(r_) + "/Length " +
                       std::to_string(key_bytes_ * 8);
    if (v_ >= 4) {
        dict += std::string("/CF<</StdCF<</AuthEvent/DocOpen/CFM/") + (v_ == 5 ? "AESV3" : "AESV2") + "/Length " +
                std::to_string(key_bytes_) + ">>>>/StmF/StdCF/StrF/StdCF";
        // A reader assumes true when the entry is absent, so only false needs writing.
        if (!encrypt_metadata_) {
            dict += "/EncryptMetadata false";
        }
    }
    dict += "/O" + hex(o_) + "/U" + hex(u_) + "/P " + std::to_string(p_);
    if (v_ == 5) {
        dict += "/OE" + hex(oe_) + "/UE" + hex(ue_) + "/Perms" + hex(perms_);
    }
    return dict + ">>";
}

std::string Encryption::encrypt(int number, std::string_view data) const
{
    // Version 5 uses the file key for every object. The older schemes mix in the object number and
    // generation 0, so the object must be written under exactly this number and generation or a
    // reader derives another key.
    const std::string key = v_ == 5 ? key_ : QPDF::compute_data_key(key_, number, 0, aes_, v_, r_);
    return aes_ ? aesCbc(key, data) : rc4(key, data);
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads the literal string that starts at body[pos] == '(' and returns its bytes; pos ends
// after the closing parenthesis.
std::string readLiteral(std::string_view body, size_t& pos)
{
    std::string bytes;
    int depth = 1;
    ++pos;
    while (pos < body.size()) {
        const char c = body[pos++];
        if (c == '\\' && pos < body.size()) {
            const char e = body[pos++];
            const std::pair<char, char> escapes[] = {{'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'b', '\b'}, {'f', '\f'}};
            bool done = false;
            for (const auto& [code, value] : escapes) {
                if (e == code) {
                    bytes += value;
                    done = true;
                }
            }
            if (done) {
                continue;
            }
            // Takes up to three octal digits: "\101" is byte 65, and "\0012" is byte 1 followed by
            // the character 2. A value above 255 keeps its low eight bits.
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int k = 0; k < 2 && pos < body.size() && body[pos] >= '0' && body[pos] <= '7'; ++k) {
                    value = value * 8 + (body[pos++] - '0');
                }
                bytes += static_cast<char>(value);
            } else if (e == '\r' || e == '\n') {
                if (e == '\r' && pos < body.size() && body[pos] == '\n') {
                    ++pos; // a line break after a backslash continues the string
                }
            } else {
                // The backslash is dropped and the character kept. Escaped parentheses end up here
                // and so never change the nesting depth.
                bytes += e;
            }
            continue;
        }
        // Balanced parentheses inside the string are data; only the one that brings the depth to 0
        // ends it, so "(a(b)c)" gives a(b)c.
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return bytes;
        }
        bytes += c;
    }
    throw KitError(kErrWrite, "Unterminated string in an object");
}

// Expects pos on the opening angle bracket and leaves it after the closing one. An odd last digit
// is completed with 0, so "<414>" gives the bytes 0x41 and 0x40.
std::string readHex(std::string_view body, size_t& pos)
{
    std::string bytes;
    int high = -1;
    ++pos;
    while (pos < body.size() && body[pos] != '>') {
        const int value = hexValue(body[pos++]);
        if (value < 0) {
            continue; // white space between digits
        }
        if (high < 0) {
            high = value;
        } else {
            bytes += static_cast<char>(high * 16 + value);
            high = -1;
        }
    }
    if (high >= 0) {
        bytes += static_cast<char>(high * 16);
    }
    ++pos;
    return bytes;
}

} // namespace

// Copies everything outside strings as it stands. The body must be object syntax without stream
// data, because any parenthesis or angle bracket met here is taken as the start of a string or
// dictionary.
std::string encryptStrings(std::string_view body, const Encryption& encryption, int number)
{
    std::string out;
    out.reserve(body.size() + 64);
    size_t pos = 0;
    while (pos < body.size()) {
        const char c = body[pos];
        if (c == '(') {
            out += hex(encryption.encrypt(number, readLiteral(body, pos)));
        } else if (c == '<' && pos + 1 < body.size() && body[pos + 1] == '<') {
            // The double bracket is tested first and copied whole; otherwise a dictionary would be
            // read as a hexadecimal string.
            out += "<<";
            pos += 2;
        } else if (c == '<') {
            out += hex(encryption.encrypt(number, readHex(body, pos)));
        } else {
            out += c;
            ++pos;
        }
    }
    return out;
}

} // namespace pdfkit

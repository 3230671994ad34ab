#pragma once
// The standard security handler, applied while the document is written: every string and
// stream goes out encrypted with its object's key the moment its object is written, so an
// encrypted print file needs no second pass over the whole file. The keys and the encryption
// dictionary come from QPDF's implementation of the standard algorithms; the choice of
// algorithm follows the document's version (AES-256 for PDF 2.0, AES-128 from 1.6, 128-bit RC4
// from 1.4, 40-bit RC4 for 1.3).
#include <memory>
#include <string>
#include <string_view>

namespace pdfkit {

struct Permissions;

class Encryption {
public:
    // `id1` is the first document ID as bytes; it enters the keys, so the trailer must carry it.
    Encryption(int version_code, const std::string& user_password, const std::string& owner_password,
               const Permissions& permissions, const std::string& id1);
    ~Encryption();
    Encryption(const Encryption&) = delete;
    Encryption& operator=(const Encryption&) = delete;

    // The body of the /Encrypt dictionary, written unencrypted.
    std::string dictionary() const;
    // The data of a string or stream of object `number`.
    std::string encrypt(int number, std::string_view data) const;
    // Whether metadata streams are encrypted too (not with "plainmetadata").
    bool encryptsMetadata() const { return encrypt_metadata_; }

private:
    int v_ = 0, r_ = 0, key_bytes_ = 0, p_ = 0;
    bool aes_ = false;
    bool encrypt_metadata_ = true;
    std::string key_, o_, u_, oe_, ue_, perms_;
};

// The object body with every string it holds (literal or hexadecimal) replaced by the
// encrypted bytes of that string, written as a hexadecimal string.
std::string encryptStrings(std::string_view body, const Encryption& encryption, int number);

} // namespace pdfkit

#pragma once
// Small PDF files for the reader tests, written by the tests themselves.
//
// TestPdf writes a classic PDF (objects, cross-reference table, trailer) from the dictionaries a
// test gives it; the tests choose page boxes, rotations, information entries, form fields and
// damage byte by byte. Encrypted variants are made from such a file with the qpdf tool.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testpdf {

struct Page
{
    // The page dictionary's entries besides /Type and /Parent, e.g. "/MediaBox [0 0 595.28 841.89]".
    std::string entries = "/MediaBox [0 0 595.28 841.89]";
    // The content stream; none when empty.
    std::string content;
};

struct Spec
{
    // Bytes written before the header.
    std::string prefix;
    std::string version = "1.4";
    // Without a header the file starts with the objects, and offsets count from the file's start.
    bool header = true;
    std::vector<Page> pages{Page{}};
    // Body of the information dictionary, e.g. "/Title (Letter)"; no dictionary when empty.
    std::string info;
    // More entries of the document catalog, e.g. "/AcroForm 100 0 R".
    std::string catalog;
    // Further objects by number (numbers from 100 on are free for tests).
    std::map<int, std::string> objects;
    // The page tree's root (object 2) as written instead of the one made from `pages`, which are
    // then left out; the tree's nodes and pages go into `objects`.
    std::string pageTreeRoot;
};

// The bytes of the file. Offsets count from the header, as readers do when other data precede it.
std::string build(const Spec& spec);

// A directory of its own for one test, removed with the object.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes the bytes to a file of that name in the directory and answers its path.
    std::string write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};

// Runs qpdf with the arguments; true when it exited with 0 (or 3, qpdf's "warnings").
bool runQpdf(const std::vector<std::string>& arguments);

// Encrypts `input` into `output` with AES-256 and the given passwords and restrictions
// (qpdf options such as "--print=none").
bool encrypt(const std::string& input, const std::string& output, const std::string& user,
             const std::string& owner, const std::vector<std::string>& restrictions = {});

} // namespace testpdf

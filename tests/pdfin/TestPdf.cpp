/*
 * Builds PDF files in memory for tests, stores them in a directory that goes away with its
 * TempDir, and runs qpdf on them. build copies the Spec's objects into a map ordered by number,
 * lets pageTree add page and content objects to that map, then writes the body in one pass, noting
 * where each object starts for the cross-reference table. encrypt only arranges arguments; runQpdf
 * waits for the child to end, so its output can be read on return.
 */
#include "pdfin/TestPdf.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace testpdf {
namespace {

// The strings below spell these numbers out ("1 0 R", "2 0 R", "3 0 R"), so a change here has to
// be made there too.
constexpr int catalogNumber = 1;
constexpr int pagesNumber = 2;
constexpr int infoNumber = 3;
constexpr int firstPageNumber = 4;

std::string pageTree(const Spec& spec, std::map<int, std::string>& objects)
{
    std::string kids;
    int next = firstPageNumber;
    for (const Page& page : spec.pages) {
        // A page with content takes two numbers, one without takes one: with content only on the
        // first of two pages, they become 4 and 6 and the content 5. Assignment replaces an object
        // of the same number, so pages and contents together must stay within 4 to 99.
        const int page_number = next++;
        std::string dict = "<< /Type /Page /Parent 2 0 R " + page.entries;
        if (!page.content.empty()) {
            const int content_number = next++;
            objects[content_number] = "<< /Length " + std::to_string(page.content.size()) + " >>\nstream\n" +
                                      page.content + "\nendstream";
            dict += " /Contents " + std::to_string(content_number) + " 0 R";
        }
        objects[page_number] = dict + " >>";
        kids += std::to_string(page_number) + " 0 R ";
    }
    return "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(spec.pages.size()) + " >>";
}

} // namespace

std::string build(const Spec& spec)
{
    std::map<int, std::string> objects = spec.objects;
    objects[catalogNumber] = "<< /Type /Catalog /Pages 2 0 R " + spec.catalog + " >>";
    objects[pagesNumber] = spec.pageTreeRoot.empty() ? pageTree(spec, objects) : spec.pageTreeRoot;
    if (!spec.info.empty())
        objects[infoNumber] = "<< " + spec.info + " >>";

    std::string body = spec.header ? "%PDF-" + spec.version + "\n%\xE2\xE3\xCF\xD3\n" : "";
    // Without a header, readers count offsets from the start of the file.
    const std::size_t base = spec.header ? 0 : spec.prefix.size();
    // The catalog and the page tree are always in the map, so rbegin is valid. Objects 1, 2, 4 and
    // 100 give a size of 101, with the gaps listed as free entries.
    const int size = objects.rbegin()->first + 1;
    std::vector<std::size_t> offsets(static_cast<std::size_t>(size), 0);
    for (const auto& [number, text] : objects) {
        // Taken before the object is appended, so it points at the object's number. The prefix
        // joins only at the end and is counted through base alone.
        offsets[static_cast<std::size_t>(number)] = base + body.size();
        body += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
    }
    const std::size_t xref = base + body.size();
    body += "xref\n0 " + std::to_string(size) + "\n";
    for (int number = 0; number < size; ++number) {
        // An entry is exactly 20 bytes (10 + 1 + 5 + 1 + 1 + CR LF) because readers find it by
        // multiplication; the 21st holds the terminating null.
        char line[21];
        const bool used = objects.count(number) != 0;
        std::snprintf(line, sizeof line, "%010zu %05d %c\r\n",
                      used ? offsets[static_cast<std::size_t>(number)] : 0, used ? 0 : 65535,
                      used ? 'n' : 'f');
        body += line;
    }
    body += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R";
    if (!spec.info.empty())
        body += " /Info 3 0 R";
    body += " /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>] >>\n";
    body += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return spec.prefix + body;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pdfin-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code a failed removal does not throw, which in a destructor would end the
    // program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    const auto file = path_ / name;
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the caller gets its path.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

bool runQpdf(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    std::string program = "qpdf";
    argv.push_back(program.data());
    // argv needs writable strings. It points into these copies, which must neither change nor go
    // before the spawn.
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "qpdf", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // A child ended by a signal has no exit code and counts as failure.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return false;
    return WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3;
}

bool encrypt(const std::string& input, const std::string& output, const std::string& user,
             const std::string& owner, const std::vector<std::string>& restrictions)
{
    std::vector<std::string> arguments{"--encrypt", user, owner, "256"};
    arguments.insert(arguments.end(), restrictions.begin(), restrictions.end());
    // The "--" ends the encryption options, so restrictions must come before it.
    arguments.insert(arguments.end(), {"--", input, output});
    return runQpdf(arguments);
}

} // namespace testpdf

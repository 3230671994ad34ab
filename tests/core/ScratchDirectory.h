#pragma once
// A fresh directory for one test, removed with everything in it when the test ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ScratchDirectory
{
  public:
    ScratchDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevantis-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a scratch directory";
        root_ = pattern;
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory with a trailing "/".
    std::string path() const { return root_.string() + "/"; }
    std::string path(const std::string& name) const { return path() + name; }

    // Writes a file (bytes as given) and returns its path.
    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string file = path(name);
        std::ofstream out(file, std::ios::binary);
        out << content;
        return file;
    }

    // The names of the directory's entries, sorted.
    std::vector<std::string> entries() const { return entriesOf(root_); }

    static std::vector<std::string> entriesOf(const std::filesystem::path& directory)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Whether the file system of `folder` makes files without a name (O_TMPFILE), where a store's
    // restore point has no name while the run holds the store.
    static bool makesUnnamedFiles(const std::string& folder)
    {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }

  private:
    std::filesystem::path root_;
};

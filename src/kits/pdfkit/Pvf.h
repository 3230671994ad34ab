#pragma once
// The virtual files of one kit instance: byte buffers under a file name, looked at before the
// disk by every operation that reads a file. The kit copies the bytes, so the caller may free
// its buffer right after creating the file.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pdfkit {

class Pvf {
public:
    // Creating a name that exists replaces its content: callers recreate the same name for
    // every page without deleting it in between.
    void create(std::u16string_view name, std::string bytes);
    // True when a file of that name was there.
    bool remove(std::u16string_view name);
    // Shared so that an object still being written keeps the bytes it read.
    std::shared_ptr<const std::string> find(std::u16string_view name) const;

private:
    std::map<std::u16string, std::shared_ptr<const std::string>, std::less<>> files_;
};

} // namespace pdfkit

#pragma once
// The document store: the post-processor parks finished output documents here until the end of the
// job and reloads them by their position as often as it needs.
//
// Parking writes the document's "^DOC" record as UTF-8 with one write at the end of the store file
// and frees the document; what the caller keeps is a DocSoreID (file index, byte position and
// length). Records are only ever appended and are read only from the position their write
// returned, with one read of their length.
//
// A store file belongs to one run: its name holds the process id, the time it was created and its
// number, it is created exclusively with mode 0600 in the temporary path (-ATP), else in the working
// directory, and it keeps one read-write descriptor for the whole run. removeStoreFiles deletes the
// files at the end of the run, a failed one too.
#include <cstdint>
#include <ios>
#include <memory>
#include <string>
#include <vector>

#include "core/ListT.h"
#include "core/RunScratchFiles.h"
#include "core/StringC.h"

class BVDocument;
class BytestringC;

// Where one parked document lies: the index of the store file, the byte offset of its record and
// the record's length. Packed to 16 bytes: a record of every parked document holds one.
#pragma pack(push, 4)
class DocSoreID
{
  public:
    int GetContainer() const { return container_; }
    void SetContainer(int container) { container_ = container; }
    std::streamoff GetPos() const { return position_; }
    void SetPos(std::streamoff position) { position_ = position; }
    int32_t GetLength() const { return length_; }
    void SetLength(int32_t length) { length_ = length; }

  private:
    int32_t container_ = -1; // -1: not parked
    std::streamoff position_ = 0;
    int32_t length_ = 0; // bytes
};
#pragma pack(pop)
static_assert(sizeof(DocSoreID) == 16);

// One store file. Nothing is created until the first record is to be written.
class BVSortFile
{
  public:
    explicit BVSortFile(int number);
    // Writes what is still buffered and closes the descriptor; the file itself stays (see
    // removeFile).
    ~BVSortFile();
    BVSortFile(BVSortFile const&) = delete;
    BVSortFile& operator=(BVSortFile const&) = delete;

    // Whether the file takes a record of `size` bytes; creates the file when it has none yet.
    bool isSpaceEnough(int64_t size);
    // Appends the bytes and returns the offset at which they begin. Records are collected in a
    // buffer and written in large pieces; a read, flush or the end of the object writes them.
    std::streamoff write(BytestringC const& bytes);
    // Writes the buffered records; the run ends (-4) when the file does not take them.
    void flush();
    // A new document read from the record of `length` bytes at `position`.
    std::unique_ptr<BVDocument> read(std::streamoff position, int32_t length);
    // Both return 1 when the file is ready in the mode asked for; otherwise the run ends (-4).
    int openFileForWrite();
    int openFileForRead();

    // The full name, empty before the file is created.
    StringC const& fileName() const { return fileName_; }
    // Closes the descriptor and deletes the file, when there is one.
    void removeFile();

  private:
    [[noreturn]] void fail(char16_t const* english, char16_t const* german) const;
    // Writes all bytes; false when the file does not take them.
    bool writeAll(char const* data, size_t size);
    // Creates the file for this run only: an existing file of the name is never opened.
    void create();

    int number_;
    StringC fileName_;
    // The file by its local name while it exists: the run's end removes it however it ends.
    std::string path_;
    RunScratchFile watch_{path_};
    int fd_ = -1;
    bool readMode_ = false;
    int64_t written_ = 0; // bytes in the file; the file is this run's alone, so its end
    std::vector<char> writeBuffer_;
    std::vector<char> readBuffer_;
};

// The store's files; destroying the list destroys its files (not the files on disk).
class BVSortFileList : public ListT<BVSortFile>
{
  public:
    static constexpr int kGrowthStep = 5;
    BVSortFileList() : ListT<BVSortFile>(kGrowthStep) {}

    // The index of the file that is to take a record of `size` bytes, appending a new file when the
    // last one has no room (and when there is none).
    int getSortFile(int64_t size);
};

class BrevantisDocumentManager
{
  public:
    // Parks the document and destroys it.
    DocSoreID putDocument(std::unique_ptr<BVDocument> document);
    // A new document read back from a position that putDocument returned in this run.
    std::unique_ptr<BVDocument> getDocument(DocSoreID const& id);

    // Writes the records still buffered into the store files.
    void flush();
    // Deletes every store file of the run; called at the end of every run.
    void removeStoreFiles();
    // Back to an empty store, deleting its files. For tests.
    void reset()
    {
        removeStoreFiles();
        reads_ = 0;
    }

    BVSortFileList const& files() const { return files_; }
    // Documents read back so far: the passes promise to read each parked document at most once.
    long long reads() const { return reads_; }

  private:
    BVSortFileList files_;
    long long reads_ = 0;
};

extern BrevantisDocumentManager BVDocManager;

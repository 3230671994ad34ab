#include "postproc/BrevantisDocumentManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <stdexcept>
#include <streambuf>

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "outdoc/BVDocument.h"

BrevantisDocumentManager BVDocManager;

namespace {

constexpr int kStoreExitCode = -4;
// A record is read with one read of its length; the buffer grows to the longest record up to this
// size, and a longer one is read in pieces of it.
constexpr size_t kLongestRead = 1024 * 1024;
// Records are written in pieces of this size; a larger record is written on its own.
constexpr size_t kWriteBufferSize = 256 * 1024;

// Reads the bytes of one record with pread, through a buffer the store file lends; the
// descriptor's own offset is never moved, and nothing beyond the record is read.
class PositionedReadBuffer : public std::streambuf
{
  public:
    PositionedReadBuffer(int fd, off_t position, size_t length, std::vector<char>& buffer)
        : fd_(fd), next_(position), left_(length), buffer_(buffer)
    {
        if (buffer_.size() < std::min(length, kLongestRead))
            buffer_.resize(std::min(length, kLongestRead));
        setg(buffer_.data(), buffer_.data(), buffer_.data());
    }

  protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (left_ == 0)
            return traits_type::eof();
        ssize_t got;
        do
            got = ::pread(fd_, buffer_.data(), std::min(left_, buffer_.size()), next_);
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            return traits_type::eof();
        next_ += got;
        left_ -= static_cast<size_t>(got);
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

  private:
    int fd_;
    off_t next_;
    size_t left_; // bytes of the record not read yet
    std::vector<char>& buffer_;
};

// "docstore.<pid>.<yyyymmddThhmmss>.<number>.dsort" in the temporary path, else the working directory.
StringC newStoreFileName(int number)
{
    DateTimeC const now = EventLogC::currentTime();
    char name[96];
    std::snprintf(name, sizeof name, "docstore.%ld.%04d%02d%02dT%02d%02d%02d.%d.dsort",
                  static_cast<long>(::getpid()), now.year, now.month, now.day, now.hour, now.minute,
                  now.second, number);
    return GlOutputInterface.temporaryPath + StringC::fromUtf8String(name);
}

} // namespace

BVSortFile::BVSortFile(int number) : number_(number) {}

BVSortFile::~BVSortFile()
{
    if (fd_ >= 0) {
        writeAll(writeBuffer_.data(), writeBuffer_.size()); // nothing is left to report a failure to
        ::close(fd_);
    }
}

void BVSortFile::fail(char16_t const* english, char16_t const* german) const
{
    SysLog.Exit2(kStoreExitCode, StringC(english), StringC(german), fileName_, StringC(), StringC(), StringC());
}

void BVSortFile::create()
{
    fileName_ = newStoreFileName(number_);
    fd_ =
        CreateEnteredFile(path_, LocalFileName(fileName_), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0)
        fail(u"error opening DocSort file '%1%'", u"Datei-Fehler beim Oeffnen der DocSort-Datei '%1%'");
}

int BVSortFile::openFileForWrite()
{
    if (fd_ < 0)
        create();
    readMode_ = false;
    return 1;
}

int BVSortFile::openFileForRead()
{
    if (fd_ < 0)
        create();
    readMode_ = true;
    return 1;
}

bool BVSortFile::isSpaceEnough(int64_t size)
{
    if (fd_ < 0)
        openFileForWrite();
    return size >= 0;
}

bool BVSortFile::writeAll(char const* data, size_t size)
{
    while (size > 0) {
        ssize_t const written = ::write(fd_, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
        written_ += written;
    }
    return true;
}

void BVSortFile::flush()
{
    if (writeBuffer_.empty())
        return;
    bool const complete = writeAll(writeBuffer_.data(), writeBuffer_.size());
    writeBuffer_.clear();
    if (!complete)
        fail(u"error opening DocSort file '%1%'", u"Datei-Fehler beim Befuellen der DocSort-Datei '%1%'");
}

std::streamoff BVSortFile::write(BytestringC const& bytes)
{
    if (fd_ < 0 || readMode_)
        openFileForWrite();
    size_t const size = static_cast<size_t>(bytes.length());
    std::streamoff const position = written_ + static_cast<std::streamoff>(writeBuffer_.size());
    if (writeBuffer_.size() + size > kWriteBufferSize)
        flush();
    if (size >= kWriteBufferSize) {
        if (!writeAll(bytes.c_str(), size))
            fail(u"error opening DocSort file '%1%'", u"Datei-Fehler beim Befuellen der DocSort-Datei '%1%'");
    } else {
        if (writeBuffer_.capacity() < kWriteBufferSize)
            writeBuffer_.reserve(kWriteBufferSize);
        writeBuffer_.insert(writeBuffer_.end(), bytes.c_str(), bytes.c_str() + size);
    }
    return position;
}

std::unique_ptr<BVDocument> BVSortFile::read(std::streamoff position, int32_t length)
{
    if (fd_ < 0 || !readMode_)
        openFileForRead();
    flush();
    auto document = std::make_unique<BVDocument>();
    PositionedReadBuffer buffer(fd_, position, static_cast<size_t>(std::max(length, 0)), readBuffer_);
    std::istream stream(&buffer);
    document->FromSerialized(stream);
    // A record ends with its end line, after which the stream is still good; one that broke off
    // (damaged bytes, a cut file) is no document to write.
    if (!stream.good())
        fail(u"error opening DocSort file '%1%'", u"Datei-Fehler beim Oeffnen der DocSort-Datei '%1%'");
    return document;
}

void BVSortFile::removeFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // The object, and the watch on its name, go right after this: a store that stays is named here,
    // while the run goes on. Once the run's end has begun, the end has removed its working files
    // before this, and named any that stayed.
    ReleaseRunScratchFile(path_);
    readMode_ = false;
    writeBuffer_.clear();
    writeBuffer_.shrink_to_fit();
    written_ = 0;
}

int BVSortFileList::getSortFile(int64_t size)
{
    if (count() == 0)
        AddAsPointer(std::make_unique<BVSortFile>(0));
    if ((*this)[count() - 1].isSpaceEnough(size))
        return count() - 1;
    int const index = count();
    AddAsPointer(std::make_unique<BVSortFile>(index));
    return index;
}

DocSoreID BrevantisDocumentManager::putDocument(std::unique_ptr<BVDocument> document)
{
    DocSoreID id;
    BytestringC bytes;
    bytes.encodeWobblyUTF8(document->ToSerialized());
    int const container = files_.getSortFile(bytes.length());
    id.SetContainer(container);
    id.SetPos(files_[container].write(bytes));
    id.SetLength(bytes.length());
    document.reset();
    return id;
}

std::unique_ptr<BVDocument> BrevantisDocumentManager::getDocument(DocSoreID const& id)
{
    if (id.GetContainer() < 0 || id.GetContainer() >= files_.count() || id.GetPos() < 0)
        throw std::invalid_argument("document store: the document was not parked in this run");
    ++reads_;
    return files_[id.GetContainer()].read(id.GetPos(), id.GetLength());
}

void BrevantisDocumentManager::flush()
{
    for (int i = 0; i < files_.count(); ++i)
        files_[i].flush();
}

void BrevantisDocumentManager::removeStoreFiles()
{
    for (int i = 0; i < files_.count(); ++i)
        files_[i].removeFile();
    files_.Flush();
}

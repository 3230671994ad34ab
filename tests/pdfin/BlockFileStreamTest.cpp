// A file read through blocks answers every read as the file's bytes: across block edges, after
// more blocks were read than the slots hold, through streams made of it at their own places, and
// at and beyond the file's end. (Every test that opens a document file reads it so.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdfin/BlockFileStream.h"
#include "pdfin/TestPdf.h"

namespace {

constexpr int kBlock = 64 * 1024;

// Bytes that differ from place to place, so that a read from the wrong place shows.
std::string patterned(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

std::string readAll(Stream& stream, std::size_t most)
{
    std::string got;
    for (int c = stream.getChar(); c != EOF && got.size() < most; c = stream.getChar())
        got += static_cast<char>(c);
    return got;
}

TEST(BlockFileStream, ReadsAsTheFileHoldsIt)
{
    const std::string bytes = patterned(11 * kBlock + 123); // more blocks than slots
    testpdf::TempDir dir;
    std::unique_ptr<pdfin::BlockFileStream> file = pdfin::BlockFileStream::open(dir.write("f.bin", bytes).c_str());
    ASSERT_TRUE(file);
    file->reset();
    EXPECT_EQ(readAll(*file, bytes.size() + 10), bytes);

    // Streams made of it, at their own places and lengths, read in turns.
    struct Part
    {
        Goffset start, length;
    } const parts[] = {{kBlock - 10, 20}, {3 * kBlock + 5, 2 * kBlock}, {0, 7}, {10 * kBlock, kBlock + 123}};
    std::vector<std::unique_ptr<Stream>> streams;
    for (const Part& part : parts) {
        streams.emplace_back(file->makeSubStream(part.start, true, part.length, Object(objNull)));
        streams.back()->reset();
    }
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            streams[i]->reset();
            EXPECT_EQ(readAll(*streams[i], bytes.size()), bytes.substr(parts[i].start, parts[i].length)) << i;
        }

    // Places counted from the end, as a document's last bytes are looked for, and beyond it.
    file->setPos(100, -1);
    EXPECT_EQ(readAll(*file, 1000), bytes.substr(bytes.size() - 100));
    file->setPos(bytes.size() + 5);
    EXPECT_EQ(file->getChar(), EOF);
    std::unique_ptr<Stream> beyond(file->makeSubStream(bytes.size() - 3, false, 0, Object(objNull)));
    beyond->reset();
    EXPECT_EQ(readAll(*beyond, 100), bytes.substr(bytes.size() - 3));
}

TEST(BlockFileStream, AMissingFileIsLeftToPoppler)
{
    EXPECT_FALSE(pdfin::BlockFileStream::open("/nonexistent/brevantis/missing.pdf"));
    testpdf::TempDir dir;
    EXPECT_FALSE(pdfin::BlockFileStream::open(dir.path().string().c_str())) << "a folder";
}

} // namespace

// Short streams compressed with the fixed codes: every input comes back unchanged through zlib's
// own decoder, whatever its bytes, repeats and distances, and a page packet still shrinks.
#include "kits/pdfkit/ShortDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The buffer has one byte more than expected: output one byte too long then shows up in the
// caller's comparison, and a longer one fails with zlib's buffer error. It also keeps the buffer
// from being empty when the input is.
std::string inflated(const std::string& compressed, size_t expected_size)
{
    std::string out(expected_size + 1, '\0');
    uLongf size = out.size();
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(compressed.data()), compressed.size());
    EXPECT_EQ(result, Z_OK);
    out.resize(size);
    return out;
}

// Bytes run from 0 to `alphabet` - 1, so `alphabet` lies between 1 and 256; a small one makes
// repeats frequent. The generator is shared by reference, so adding or moving a call changes the
// data of all later ones.
std::string randomBytes(std::mt19937& random, size_t size, int alphabet)
{
    std::string bytes(size, '\0');
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    for (char& c : bytes) {
        c = static_cast<char>(pick(random));
    }
    return bytes;
}

// Twelve nearly equal elements that differ only in their numbers, as in "Field2" with "value
// 15838", give the long repeats at short distances that compression feeds on.
std::string pagePacket()
{
    std::string packet = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
    for (int i = 0; i < 12; ++i) {
        packet += "<rdf:Description rdf:about=\"\" xmlns:pt=\"http://example.com/page/1.0/\"><pt:Field" +
                  std::to_string(i) + ">value " + std::to_string(i * 7919) + "</pt:Field" + std::to_string(i) +
                  "></rdf:Description>\n";
    }
    return packet + "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"r\"?>";
}

TEST(ShortDeflate, EveryInputComesBackThroughZlib)
{
    // A fixed seed makes a failing input come up again on the next run.
    std::mt19937 random(20261215);
    std::string all_bytes;
    for (int c = 0; c < 256; ++c) {
        all_bytes += static_cast<char>(c);
    }
    std::string far_repeat = randomBytes(random, 40'000, 256);
    // The copy starts at 32868 and its source at 100, which is 32768 bytes back, the limit of
    // deflate's window.
    far_repeat.replace(32'768 + 100, 300, far_repeat.substr(100, 300)); // exactly the farthest distance
    far_repeat.replace(39'000, 300, far_repeat.substr(100, 300));       // too far back to be matched
    // Deflate's longest match is 258 bytes: a run of 259 fits one literal and one full match,
    // while 1000 equal bytes need several matches in a row.
    const std::vector<std::pair<const char*, std::string>> inputs = {
        {"empty", ""},
        {"one byte", "x"},
        {"three bytes", "abc"},
        {"every byte value", all_bytes + all_bytes},
        {"one byte repeated past the longest match", std::string(1000, 'a')},
        {"a run of the longest match and one more", std::string(259, 'b') + "c" + std::string(259, 'b')},
        {"a page packet", pagePacket()},
        {"random text", randomBytes(random, 4096, 4)},
        {"random bytes", randomBytes(random, 4096, 256)},
        {"repeats far back", far_repeat},
    };
    for (const auto& [name, input] : inputs) {
        SCOPED_TRACE(name);
        const std::string compressed = pdfkit::shortZlib(input);
        EXPECT_EQ(inflated(compressed, input.size()), input);
    }
    // Sizes go from 0 to 595 in steps of 7 while the alphabet moves between 3 and 42 values: size
    // 35 draws from 38, size 42 from 5. The assertion stops at the first bad size and prints it.
    for (size_t size = 0; size < 600; size += 7) {
        const std::string input = randomBytes(random, size, 3 + static_cast<int>(size % 40));
        ASSERT_EQ(inflated(pdfkit::shortZlib(input), input.size()), input) << size;
    }
}

TEST(ShortDeflate, APagePacketShrinksByAThird)
{
    const std::string packet = pagePacket();
    // Cross-multiplying keeps the two-thirds bound in whole numbers: a packet of 1500 bytes would
    // have to come out below 1000.
    EXPECT_LT(pdfkit::shortZlib(packet).size() * 3, packet.size() * 2);
}

} // namespace

// The streams the kit decodes on its own before QPDF reads a document: Flate data, whole and
// within a bound, and PNG predictor rows of every filter type.
#include "PdfCheck.h"
#include "kits/pdfkit/StreamDecoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using pdfkit::PngPredictor;

// Rows of `row_bytes` encoded with PNG filter `filter` over pixels of `pixel_bytes`, each led
// by its filter byte, as a writer makes them.
std::string encodeRows(const std::string& raw, size_t row_bytes, size_t pixel_bytes, uint8_t filter)
{
    std::string out;
    std::string above(row_bytes, '\0');
    for (size_t at = 0; at < raw.size(); at += row_bytes) {
        const std::string row = raw.substr(at, row_bytes);
        out += static_cast<char>(filter);
        for (size_t i = 0; i < row_bytes; ++i) {
            const int left = i >= pixel_bytes ? static_cast<uint8_t>(row[i - pixel_bytes]) : 0;
            const int up = static_cast<uint8_t>(above[i]);
            const int up_left = i >= pixel_bytes ? static_cast<uint8_t>(above[i - pixel_bytes]) : 0;
            int predicted = 0;
            if (filter == 1) {
                predicted = left;
            } else if (filter == 2) {
                predicted = up;
            } else if (filter == 3) {
                predicted = (left + up) / 2;
            } else if (filter == 4) {
                const int p = left + up - up_left;
                const int a = std::abs(p - left), b = std::abs(p - up), c = std::abs(p - up_left);
                predicted = a <= b && a <= c ? left : b <= c ? up : up_left;
            }
            out += static_cast<char>(static_cast<uint8_t>(row[i]) - predicted);
        }
        above = row;
    }
    return out;
}

TEST(StreamDecoding, EveryPngFilterIsUndone)
{
    std::string raw;
    for (int i = 0; i < 6 * 8; ++i) {
        raw += static_cast<char>((i * 37 + i / 6 * 11) & 0xFF);
    }
    const PngPredictor predictor{3, 2, 8}; // rows of three pixels of two bytes each
    for (uint8_t filter = 0; filter <= 4; ++filter) {
        SCOPED_TRACE("filter " + std::to_string(filter));
        EXPECT_EQ(pdfkit::undoPngPredictor(encodeRows(raw, 6, 2, filter), predictor), raw);
    }
}

TEST(StreamDecoding, RowsThatAreNotWholeOrNamedAreRefused)
{
    const std::string rows = encodeRows(std::string(12, 'x'), 4, 1, 2);
    const PngPredictor predictor{4, 1, 8};
    ASSERT_TRUE(pdfkit::undoPngPredictor(rows, predictor));
    EXPECT_FALSE(pdfkit::undoPngPredictor(rows.substr(0, rows.size() - 1), predictor));
    std::string unknown = rows;
    unknown[5] = 5;
    EXPECT_FALSE(pdfkit::undoPngPredictor(unknown, predictor));
    EXPECT_FALSE(pdfkit::undoPngPredictor(rows, PngPredictor{0, 1, 8}));
    EXPECT_FALSE(pdfkit::undoPngPredictor(rows, PngPredictor{4, 1, 7}));
}

TEST(StreamDecoding, FlateDataInflatesWithinItsBound)
{
    const std::string data(100000, 'a');
    const std::string packed = pdfcheck::deflated(data);
    EXPECT_EQ(pdfkit::inflateData(packed, data.size()), data);
    EXPECT_FALSE(pdfkit::inflateData(packed, data.size() - 1)); // more than the caller takes
    EXPECT_FALSE(pdfkit::inflateData(packed.substr(0, packed.size() / 2), data.size())); // cut short
    std::string damaged = packed;
    damaged[2] = static_cast<char>(damaged[2] ^ 0xFF);
    EXPECT_FALSE(pdfkit::inflateData(damaged, data.size()));
    EXPECT_FALSE(pdfkit::inflateData("", 10));
}

} // namespace

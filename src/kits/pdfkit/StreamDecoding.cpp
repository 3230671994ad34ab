/*
 * Inflates zlib data and undoes the PNG row filters that may lie beneath it. inflateData and
 * inflatesToItsEnd run the same loop, inflatePieces, and differ only in what they do with a piece:
 * one appends it, the other drops it. The loop borrows a zlib state kept per thread, so two runs
 * on one thread must not overlap. undoPngPredictor is a separate step for bytes already inflated
 * and keeps nothing between calls. Damaged data is answered with an empty optional or false.
 */
#include "kits/pdfkit/StreamDecoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace pdfkit {

namespace {

// A predictor's row may be long, but a row wider than any page image is a damaged value.
constexpr long long kWidestRow = 1 << 24;

} // namespace

namespace {

// One inflater for each thread, reset for each stream: setting one up costs as much as
// inflating a short stream (pages' content is read so, one after the other).
z_stream* resetInflater()
{
    thread_local struct Inflater
    {
        z_stream stream{};
        bool ready = false;
        ~Inflater()
        {
            if (ready) {
                inflateEnd(&stream);
            }
        }
    } inflater;
    // A failed inflateInit leaves ready false, so the next call on this thread tries again and the
    // destructor does not end a stream that was never set up.
    if (!inflater.ready) {
        inflater.ready = inflateInit(&inflater.stream) == Z_OK;
        return inflater.ready ? &inflater.stream : nullptr;
    }
    return inflateReset(&inflater.stream) == Z_OK ? &inflater.stream : nullptr;
}

// Inflates zlib data piece by piece, handing each piece to `take`; false when the data is
// damaged, does not end, or inflates to more than `most_bytes`. `take` must not inflate.
template <typename Take> bool inflatePieces(std::string_view data, size_t most_bytes, Take take)
{
    z_stream* inflater = resetInflater();
    if (!inflater) {
        return false;
    }
    z_stream& stream = *inflater;
    char buffer[16384];
    size_t total = 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof buffer - stream.avail_out;
        total += produced;
        // Checked before the piece is handed on, so `take` never gets bytes past the limit: with
        // most_bytes at 20000, a first piece of 16384 passes and a second full one makes 32768 and
        // fails. Empty input fails here too, as inflate can make no progress on it.
        if ((status != Z_OK && status != Z_STREAM_END) || total > most_bytes ||
            (status == Z_OK && produced == 0 && stream.avail_in == 0)) {
            return false; // damaged, too large, or data that stops before its end
        }
        take(buffer, produced);
    }
    return true;
}

} // namespace

std::optional<std::string> inflateData(std::string_view data, size_t most_bytes)
{
    std::string out;
    if (!inflatePieces(data, most_bytes, [&](const char* piece, size_t size) { out.append(piece, size); })) {
        return std::nullopt;
    }
    return out;
}

bool inflatesToItsEnd(std::string_view data, size_t most_bytes)
{
    return inflatePieces(data, most_bytes, [](const char*, size_t) {});
}

std::optional<std::string> undoPngPredictor(std::string_view rows, const PngPredictor& predictor)
{
    // Widened before multiplying, since the factors are only checked below and two damaged values
    // could overflow an int.
    const long long bits_per_pixel = static_cast<long long>(predictor.colors) * predictor.bits_per_component;
    if (predictor.columns < 1 || predictor.colors < 1 || predictor.colors > 32 ||
        (predictor.bits_per_component != 1 && predictor.bits_per_component != 2 &&
         predictor.bits_per_component != 4 && predictor.bits_per_component != 8 &&
         predictor.bits_per_component != 16) ||
        bits_per_pixel * predictor.columns > kWidestRow * 8) {
        return std::nullopt;
    }
    // Rounded up to whole bytes: 10 columns of one 1-bit colour take 2 bytes. Pixels smaller than
    // a byte count as one byte, so "left" is then the byte before.
    const auto row_bytes = static_cast<size_t>((bits_per_pixel * predictor.columns + 7) / 8);
    const auto pixel_bytes = static_cast<size_t>(std::max<long long>(1, (bits_per_pixel + 7) / 8));
    // Each row has its filter byte in front: with 4-byte rows, 15 bytes are three rows and 14 are
    // refused. Empty input gives an empty string, not nullopt.
    if (rows.size() % (row_bytes + 1) != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(rows.size() / (row_bytes + 1) * row_bytes);
    std::vector<uint8_t> previous(row_bytes, 0), row(row_bytes);
    for (size_t at = 0; at < rows.size(); at += row_bytes + 1) {
        const auto filter = static_cast<uint8_t>(rows[at]);
        for (size_t i = 0; i < row_bytes; ++i) {
            const auto raw = static_cast<uint8_t>(rows[at + 1 + i]);
            const int left = i >= pixel_bytes ? row[i - pixel_bytes] : 0;
            const int up = previous[i];
            const int up_left = i >= pixel_bytes ? previous[i - pixel_bytes] : 0;
            int predicted = 0;
            switch (filter) {
            case 0:
                predicted = 0;
                break;
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = up;
                break;
            case 3:
                predicted = (left + up) / 2;
                break;
            case 4: {
                const int estimate = left + up - up_left;
                const int to_left = std::abs(estimate - left), to_up = std::abs(estimate - up),
                          to_up_left = std::abs(estimate - up_left);
                // Ties go to left, then up. With left 10, up 20 and up_left 12 the estimate is 18,
                // the distances are 8, 2 and 6, and up is taken.
                predicted = to_left <= to_up && to_left <= to_up_left ? left
                            : to_up <= to_up_left                     ? up
                                                                      : up_left;
                break;
            }
            default:
                return std::nullopt;
            }
            // The sum wraps at 256, as the filters require: 250 + 10 gives 4.
            row[i] = static_cast<uint8_t>(raw + predicted);
        }
        out.append(reinterpret_cast<const char*>(row.data()), row_bytes);
        // The finished row becomes the one above. The old bytes now in `row` are overwritten
        // before they are read as left neighbours.
        previous.swap(row);
    }
    return out;
}

} // namespace pdfkit

// GIF images through giflib: each frame is a page of its own ("page=N" picks frame N), shown
// at its own size with its own or the global colour map; a transparent colour becomes a
// colour-key mask. The file is read record by record: frames before the one asked for are
// skipped without decoding, and the frame's raster is sized only after its size is checked
// against what its compressed data can hold. A frame whose data ends early or fails to
// decode is refused, never shown with rows that were not written.
#include "kits/pdfkit/ImageDecoders/ImageDecoders.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace pdfkit {

namespace {

struct GifSource
{
    std::string_view bytes;
    size_t position = 0;
};

int readCallback(GifFileType* gif, GifByteType* out, int size)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const size_t count = std::min(static_cast<size_t>(size), source->bytes.size() - source->position);
    std::memcpy(out, source->bytes.data() + source->position, count);
    source->position += count;
    return static_cast<int>(count);
}

struct GifCloser
{
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// An LZW code is at least two bits wide and stands for at most 4096 pixels (the size of the
// code table), so each byte of compressed data yields at most this many pixels.
constexpr uint64_t kMaxPixelsPerLzwByte = 4 * 4096;

[[noreturn]] void gifError(const GifFileType* gif, const std::string& what)
{
    imageError("GIF " + what + " (" + (GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "damaged") +
               ")");
}

// Reads past the rest of an extension or of a frame's compressed data.
void skipExtension(GifFileType* gif, GifByteType* block)
{
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
            gifError(gif, "extension cannot be read");
        }
    }
}

void skipFrameData(GifFileType* gif)
{
    int code_size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &code_size, &block) != GIF_OK) {
        gifError(gif, "frame data cannot be read");
    }
    while (block) {
        if (DGifGetCodeNext(gif, &block) != GIF_OK) {
            gifError(gif, "frame data cannot be read");
        }
    }
}

// Decodes the current frame's rows into `data`, in display order.
void decodeFrame(GifFileType* gif, int width, int height, std::string& data)
{
    data.assign(static_cast<size_t>(width) * static_cast<size_t>(height), '\0');
    auto* pixels = reinterpret_cast<GifPixelType*>(data.data());
    const auto row = [&](int y) {
        if (DGifGetLine(gif, pixels + static_cast<size_t>(y) * static_cast<size_t>(width), width) != GIF_OK) {
            gifError(gif, "frame data is damaged or ends early");
        }
    };
    if (gif->Image.Interlace) {
        static constexpr int first[] = {0, 4, 2, 1};
        static constexpr int step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = first[pass]; y < height; y += step[pass]) {
                row(y);
            }
        }
    } else {
        for (int y = 0; y < height; ++y) {
            row(y);
        }
    }
}

} // namespace

ImageData readGif(std::string_view bytes, const ImageRequest& request)
{
    GifSource source{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readCallback, &error));
    if (!gif) {
        imageError(std::string("GIF data cannot be read (") + GifErrorString(error) + ")");
    }
    if (request.page < 1) {
        imageError("GIF file has no page " + std::to_string(request.page));
    }
    int frame = 0;
    std::optional<int> transparent; // of the graphic control block before the next frame
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK) {
            gifError(gif.get(), "data cannot be read");
        }
        if (record == TERMINATE_RECORD_TYPE) {
            imageError("GIF file has no page " + std::to_string(request.page));
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) {
                gifError(gif.get(), "extension cannot be read");
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && block) {
                GraphicsControlBlock control{};
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                    transparent = control.TransparentColor >= 0 ? std::optional<int>(control.TransparentColor)
                                                                : std::nullopt;
                }
            }
            skipExtension(gif.get(), block);
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            imageError("GIF data holds an unknown record");
        }
        if (DGifGetImageDesc(gif.get()) != GIF_OK) {
            gifError(gif.get(), "frame header cannot be read");
        }
        if (++frame < request.page) {
            skipFrameData(gif.get());
            transparent.reset();
            continue;
        }
        break;
    }
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || desc.Width <= 0 || desc.Height <= 0) {
        imageError("GIF frame has no colour map or no size");
    }
    const auto width = static_cast<uint64_t>(desc.Width), height = static_cast<uint64_t>(desc.Height);
    checkSampleSize(width, height, 8);
    const uint64_t data_left = bytes.size() - source.position;
    if (width * height > data_left * kMaxPixelsPerLzwByte) {
        imageError("GIF frame of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is larger than its " + std::to_string(data_left) + " bytes of data can hold");
    }
    ImageData image;
    image.width = desc.Width;
    image.height = desc.Height;
    image.bits = 8;
    image.space = ImageSpace::Indexed;
    for (int i = 0; i < map->ColorCount; ++i) {
        image.palette += static_cast<char>(map->Colors[i].Red);
        image.palette += static_cast<char>(map->Colors[i].Green);
        image.palette += static_cast<char>(map->Colors[i].Blue);
    }
    image.transparent_index = transparent;
    if (!request.info_only) {
        decodeFrame(gif.get(), desc.Width, desc.Height, image.data);
    }
    return image;
}

} // namespace pdfkit

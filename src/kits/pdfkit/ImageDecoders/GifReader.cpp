// GIF images through giflib: each frame is a page of its own ("page=N" picks frame N), shown
// at its own size with its own or the global colour map; a transparent colour becomes a
// colour-key mask.
#include "kits/pdfkit/ImageDecoders/ImageDecoders.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

} // namespace

ImageData readGif(std::string_view bytes, const ImageRequest& request)
{
    GifSource source{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readCallback, &error));
    if (!gif) {
        imageError(std::string("GIF data cannot be read (") + GifErrorString(error) + ")");
    }
    if (DGifSlurp(gif.get()) != GIF_OK && gif->ImageCount == 0) {
        imageError(std::string("GIF data cannot be read (") + GifErrorString(gif->Error) + ")");
    }
    if (request.page < 1 || request.page > gif->ImageCount) {
        imageError("GIF file has no page " + std::to_string(request.page));
    }
    const int index = request.page - 1;
    const SavedImage& frame = gif->SavedImages[index];
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || frame.ImageDesc.Width <= 0 || frame.ImageDesc.Height <= 0) {
        imageError("GIF frame has no colour map or no size");
    }
    checkSampleSize(static_cast<uint64_t>(frame.ImageDesc.Width),
                    static_cast<uint64_t>(frame.ImageDesc.Height), 8);
    ImageData image;
    image.width = frame.ImageDesc.Width;
    image.height = frame.ImageDesc.Height;
    image.bits = 8;
    image.space = ImageSpace::Indexed;
    for (int i = 0; i < map->ColorCount; ++i) {
        image.palette += static_cast<char>(map->Colors[i].Red);
        image.palette += static_cast<char>(map->Colors[i].Green);
        image.palette += static_cast<char>(map->Colors[i].Blue);
    }
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif.get(), index, &control) == GIF_OK && control.TransparentColor >= 0) {
        image.transparent_index = control.TransparentColor;
    }
    if (!request.info_only) {
        if (!frame.RasterBits) {
            imageError("GIF frame has no pixel data");
        }
        image.data.assign(reinterpret_cast<const char*>(frame.RasterBits),
                          static_cast<size_t>(image.width) * image.height);
    }
    return image;
}

} // namespace pdfkit

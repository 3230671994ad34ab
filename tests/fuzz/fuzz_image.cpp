// Image files through the kit: the bytes as a virtual file, loaded under each type the kit
// reads (and as "auto"), the first two pages asked for, and an image that loads placed on a page
// of a document written in memory. A refused file is the kit's error; nothing else may escape.
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pdfkit::Kit kit;
    try {
        kit.begin_document(u"", u"");
        kit.create_pvf(u"pvf/fuzz/image", data, size, u"");
        kit.begin_page_ext(100, 100, u"");
        for (const char16_t* type : {u"auto", u"tiff", u"jpeg", u"png", u"gif", u"bmp", u"jpeg2000"}) {
            for (const char16_t* options : {u"errorpolicy=return", u"page=2 errorpolicy=return"}) {
                const int image = kit.load_image(type, u"pvf/fuzz/image", options);
                if (image >= 0) {
                    kit.fit_image(image, 0, 0, u"boxsize {100 100} fitmethod meet");
                    kit.close_image(image);
                }
            }
        }
        kit.end_page_ext(u"");
        kit.end_document(u"");
    } catch (const pdfkit::KitError&) {
    }
    return 0;
}

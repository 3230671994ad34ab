#pragma once
// Importing the first pages of outside bytes through the kit, as the harnesses of imported PDF
// files share it: the bytes as a virtual file, each of up to three pages placed on a page of a
// document written in memory, plain or under a standard. Refusals are the kit's errors.
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitError.h"

#include <cstddef>
#include <cstdint>

inline void importFirstPages(const uint8_t* data, size_t size, const char16_t* standard)
{
    pdfkit::Kit kit;
    try {
        kit.begin_document(u"", standard);
        kit.create_pvf(u"pvf/fuzz/in.pdf", data, size, u"");
        const int doc = kit.open_pdi_document(u"pvf/fuzz/in.pdf", u"errorpolicy=return");
        if (doc >= 0) {
            for (int number = 1; number <= 3; ++number) {
                const int page = kit.open_pdi_page(doc, number, u"errorpolicy=return");
                if (page < 0) {
                    break;
                }
                kit.begin_page_ext(200, 200, u"");
                try {
                    kit.fit_pdi_page(page, 0, 0, u"boxsize {200 200} fitmethod meet");
                } catch (const pdfkit::KitError&) {
                }
                kit.end_page_ext(u"");
                kit.close_pdi_page(page);
            }
            kit.close_pdi_document(doc);
        }
        kit.begin_page_ext(10, 10, u"");
        kit.end_page_ext(u"");
        kit.end_document(u"");
    } catch (const pdfkit::KitError&) {
    }
}

// Document-part metadata of PDF/VT output: an outer dictionary with one entry, the part's key,
// whose value is a dictionary of the fields.
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "pdfout/RDFElementC.h"

namespace
{
constexpr char16_t kContainerOptions[] = u"containertype=dict type=dict usage=dpm";
} // namespace

int PDFFileC::buildDPM(RDFFieldList& fields, const char16_t* key, int archive)
{
    try {
        PDFlibAdapter& kit = getAdapter();
        const int outer = kit.poca_new(kContainerOptions);
        const int inner = kit.poca_new(kContainerOptions);
        std::u16string entry(u"type=dict key=");
        entry += key;
        entry += u" value=";
        entry += PDFlibAdapter::to_u16string(inner);
        kit.poca_insert(outer, entry);
        if (archive >= 0)
            kit.poca_insert(inner, archive != 0 ? u"type=string key=archive value=1" : u"type=string key=archive value=0");
        for (int i = 0; i < fields.Size(); ++i) {
            // Names and values come from documents: length-prefixed, a brace inside stays content.
            std::u16string insert(u"type=string ");
            insert += PDFlibAdapter::build_unquoted_option_value(u"key", fields[i].Name.view());
            insert += u' ';
            insert += PDFlibAdapter::build_unquoted_option_value(u"value", fields[i].Value.view());
            kit.poca_insert(inner, insert);
        }
        return outer;
    } catch (const pdfkit::KitError& error) {
        ExitWithKitError(error);
    }
}

int PDFFileC::getDPMSheet(RDFFieldList& fields) { return buildDPM(fields, u"kv_sheet", -1); }
int PDFFileC::getDPMPage(RDFFieldList& fields) { return buildDPM(fields, u"kv_page", -1); }
int PDFFileC::getDPMDocument(RDFFieldList& fields) { return buildDPM(fields, u"kv_doc", -1); }
int PDFFileC::getDPMArchiv(RDFFieldList& fields, bool archive) { return buildDPM(fields, u"kv_arc", archive ? 1 : 0); }

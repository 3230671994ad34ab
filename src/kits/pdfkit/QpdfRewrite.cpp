#include "kits/pdfkit/QpdfRewrite.h"

// Use QPDF's std::shared_ptr interface, not its transitional pointer type.
#define POINTERHOLDER_TRANSITION 4

#include "kits/pdfkit/KitError.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace pdfkit {

namespace {

qpdf_r3_print_e printRight(const Permissions& p)
{
    if (!p.print) {
        return qpdf_r3p_none;
    }
    return p.hires_print ? qpdf_r3p_full : qpdf_r3p_low;
}

// The strongest scheme the document's version allows: AES-256 for PDF 2.0, AES-128 from 1.6,
// 128-bit RC4 from 1.4 and 40-bit RC4 for PDF 1.3, which knows nothing better.
void setEncryption(QPDFWriter& writer, const RewriteSettings& s)
{
    const Permissions& p = s.permissions;
    const char* user = s.user_password.c_str();
    const char* owner = s.owner_password.c_str();
    if (s.version_code >= 20) {
        writer.setR6EncryptionParameters(user, owner, p.accessible, p.copy, p.assemble, p.annots, p.forms, p.modify,
                                         printRight(p), p.encrypt_metadata);
    } else if (s.version_code >= 16) {
        writer.setR4EncryptionParametersInsecure(user, owner, p.accessible, p.copy, p.assemble, p.annots, p.forms,
                                                 p.modify, printRight(p), p.encrypt_metadata, /*use_aes=*/true);
    } else if (s.version_code >= 14) {
        writer.setR3EncryptionParametersInsecure(user, owner, p.accessible, p.copy, p.assemble, p.annots, p.forms,
                                                 p.modify, printRight(p));
    } else {
        writer.setR2EncryptionParametersInsecure(user, owner, p.print, p.modify, p.copy, p.annots);
    }
}

} // namespace

void rewriteWithQpdf(const std::string& in_path, const std::string& in_memory, const std::string& out_path,
                     std::string& out_memory, const RewriteSettings& settings)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        if (in_path.empty()) {
            pdf.processMemoryFile("document", in_memory.data(), in_memory.size());
        } else {
            pdf.processFile(in_path.c_str());
        }
        std::unique_ptr<QPDFWriter> writer =
            out_path.empty() ? std::make_unique<QPDFWriter>(pdf) : std::make_unique<QPDFWriter>(pdf, out_path.c_str());
        if (out_path.empty()) {
            writer->setOutputMemory();
        }
        writer->setCompressStreams(false);
        writer->setDecodeLevel(qpdf_dl_none);
        // As the kit's own writer does: archives (PDF/A) want an end of line before every
        // "endstream", which QPDF leaves out after data that does not end in one.
        writer->setNewlineBeforeEndstream(true);
        if (settings.object_streams && settings.version_code >= 15) {
            writer->setObjectStreamMode(qpdf_o_generate);
        }
        if (settings.encrypt) {
            setEncryption(*writer, settings);
        }
        writer->setLinearization(settings.linearize);
        writer->write();
        if (out_path.empty()) {
            const auto buffer = writer->getBufferSharedPointer();
            out_memory.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        }
    } catch (const KitError&) {
        throw;
    } catch (const std::exception& error) {
        throw KitError(kErrWrite, std::string("Couldn't finish the document: ") + error.what());
    }
}

} // namespace pdfkit

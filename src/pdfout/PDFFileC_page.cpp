// Page output: one side of an output page with its design page or imported page, size and
// rotation, page metadata, ticketing annotations, embedded files and the drawing of its content.
#include "config/PDFProfileC.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/RunStopSignals.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "outdoc/BVDocPage.h"
#include "outdoc/BVFile.h"
#include "pdfout/DesignElementList.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "pdfout/RDFElementC.h"

#include <memory>
#include <new>
#include <string_view>

namespace {
constexpr char16_t kDuplexFill[] = u"$$$DUPLEXFILL$$$";
constexpr char16_t kPageMetadataPvf[] = u"pvf/metadata/page.xmp";
constexpr int kAnnotationCut = 511;
constexpr int kAnnotationLimit = 512;

// The size of the page printed last, in the whole program: a page of an unknown rotation code
// takes it over.
float lastPageWidth = 0;
float lastPageHeight = 0;

// The MIME type of an attached file from its name's extension. The extension comes from document
// data: only a plain token may follow "application/".
StringC mimeOption(const StringC& file_name)
{
    const int dot = file_name.find_last_of(u'.');
    const int slash = file_name.find_last_of(u'/');
    StringC extension;
    if (dot >= 0 && dot > slash)
        extension = StringC(file_name.view().data() + dot + 1, file_name.view().data() + file_name.length());
    extension.to_lower();
    if (extension.is_null() || extension == StringC(u"txt"))
        return StringC(u"mimetype=text/plain ");
    if (extension == StringC(u"xml"))
        return StringC(u"mimetype=text/xml ");
    if (extension == StringC(u"html") || extension == StringC(u"htm"))
        return StringC(u"mimetype=text/html ");
    for (int i = 0; i < extension.length(); ++i) {
        const char16_t c = extension[i];
        const bool plain =
            (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-';
        if (!plain)
            return StringC(u"mimetype=application/octet-stream ");
    }
    StringC option(u"mimetype=application/");
    option += extension;
    option += u' ';
    return option;
}

void removeAll(StringC& text, char16_t c)
{
    text.remove_all(c);
}

// The contents of a ticket field's annotation. The page-stream input reads contents that hold an
// equals sign as NAME=value lines, not as the value of the annotation's title: such a value goes
// after its title and an equals sign, which the reader splits at the first one. Values without one
// stay bare, as stored print files and their readers know them.
StringC annotationContents(const StringC& title, const StringC& value)
{
    if (value.view().find(u'=') == std::u16string_view::npos)
        return value;
    StringC contents(title);
    contents += u'=';
    contents += value;
    return contents;
}

StringC pvfName(const StringC& file_name)
{
    StringC name(u"pvf/filecontent/");
    name += file_name;
    return name;
}

// Whether the page packets go out compressed: as the profile asks, where the standards allow a
// filter on them (not PDF/A-1; print workflows of PDF/X and PDF/VT are given them unfiltered).
bool compressPagePackets(const PDFProfileC& profile)
{
    constexpr int kPdfA1a = 100;
    constexpr int kPdfA1b = 101;
    return profile.compressXMP && profile.pdfa != kPdfA1a && profile.pdfa != kPdfA1b && profile.pdfx == 0 &&
           profile.pdfvt == 0;
}

// The XMP blocks of an attached e-invoice, written with the document's metadata when it closes.
StringC invoiceDescriptionOf(const BVFile& file)
{
    zugferd::pdfa::InvoiceMetadata metadata;
    metadata.schemaName = file.SchemaName;
    metadata.namespaceURI = file.SchemaNamespaceURI;
    metadata.prefix = file.SchemaPrefix;
    metadata.documentType = file.DocumentType;
    metadata.documentFileName = file.DocumentFileName;
    metadata.version = file.Version;
    metadata.conformanceLevel = file.ConformanceLevel;
    return RDFElementC::createDescriptionElementsFor(metadata);
}
} // namespace

void PDFFileC::begin_page_ext(double width, double height, const StringC& options)
{
    // A document of many pages takes a while to write: a run asked to stop does so between pages.
    EndRunIfStopped();
    getAdapter().begin_page_ext(width, height, options.view());
    on_page = true;
    page_state.init();
    template_state.init();
    graphic_states.forgetPageState();
    graphic_states.forgetTemplateState();
}

void PDFFileC::end_page(const StringC& options)
{
    getAdapter().end_page_ext(options.view());
    graphic_states.forgetPageState();
    on_page = true;
}

void PDFFileC::PrintPage(RDFFieldList& ticket_fields, BVDocPage& page, StringC& page_name, StringC& design,
                         bool back_page, BVFiles& files, bool archive_index, bool do_archive, int duplex,
                         bool document_associated_files, int insert_position)
{
    try {
        printPage(ticket_fields, page, page_name, design, back_page, files, archive_index, do_archive, duplex,
                  document_associated_files, insert_position);
    } catch (const pdfkit::KitError& error) {
        ExitWithKitError(error);
    } catch (const XFE_FontExceptionC& error) {
        SysLog.Exit(error.getCode(), StringC(u"%1%"), error.getMessage(), StringC(), StringC(), StringC());
    } catch (const EventLogExceptionC& error) {
        SysLog.Exit(error.getErrnum(), StringC(u"%1%"), error.getErrmsg(), StringC(), StringC(), StringC());
    } catch (const std::bad_alloc&) {
        // Out of memory is no failure of this step: it goes up to the run's end, which names it.
        throw;
    } catch (...) {
        SysLog.Exit2(-1, StringC(u"unkonwn exception"), StringC(u"unbekannte Aussnahme"), StringC(),
                     StringC(), StringC(), StringC());
    }
}

void PDFFileC::printPage(RDFFieldList& ticket_fields, BVDocPage& page, StringC& page_name, StringC& design,
                         bool back_page, BVFiles& files, bool archive_index, bool do_archive, int duplex,
                         bool document_associated_files, int insert_position)
{
    PDFlibAdapter& kit = getAdapter();
    const int effective_duplex = page.Duplex != 0 ? page.Duplex : duplex;

    // --- the page sub-form ---
    std::unique_ptr<PDFPageSubformI> imported;
    PDFPageSubformI* subform = nullptr;
    const bool imported_page =
        back_page ? page_name == StringC(kDuplexFill) : (page.DimW > 0.001f || page.DimH > 1.0f);
    if (imported_page) {
        StringC basis(page.MDFFileName);
        int basis_type = 3;
        if (basis.find(u"(TIFF)") >= 0) {
            basis_type = 4;
            basis.remove_all(StringC(u"(TIFF)"));
        } else {
            basis.remove_all(StringC(u"(PDF)"));
        }
        basis.trim();
        StringC name(basis);
        name += u'|';
        name += page.PageName;
        imported = PDFDesignPages::get().buildImportedPage(basis_type, basis, page.PageName, name, page.DimW,
                                                           page.DimH);
        subform = imported.get();
    } else {
        if (page_name.is_null())
            page_name = u"1";
        PDFDesignPagesI& designs = PDFDesignPages::get();
        StringC error;
        int design_index = -1;
        StringC dollar(u"$");
        dollar += page_name;
        subform = designs.findPage(page.MDFFileName, dollar, true, error, design_index);
        if (subform == nullptr)
            subform = designs.findPage(page.MDFFileName, page_name, false, error, design_index);
        if (subform == nullptr)
            throw EventLogExceptionC(
                -3302, StringC(u"error determining page information for page '%1%' %2%"),
                StringC(u"Fehler bei der Bestimmung der Seiteninformationen der Seite '%1%' %2%"), page_name,
                error, StringC(), StringC());
        current_design = design_index;
        designs.appendDocumentVariables(design_index, page.Fields);
    }

    // --- size and rotation ---
    const float w = subform->width();
    const float h = subform->height();
    int rotate = page.RotateTo;
    if (rotate == 0) {
        rotate = profile->rotateTo;
        page.RotateTo = rotate;
    }
    float width = w;
    float height = h;
    switch (rotate) {
    case 0:
        subform->setRotation(0);
        break;
    case 1:
        if (h > w) {
            subform->setRotation(0);
        } else {
            width = h;
            height = w;
            subform->setRotation(90);
        }
        break;
    case 2:
        if (h > w) {
            width = h;
            height = w;
            subform->setRotation(90);
        } else {
            subform->setRotation(0);
        }
        break;
    case 3:
    case 4:
        width = h;
        height = w;
        subform->setRotation(rotate == 3 ? 90 : -90);
        break;
    case 5:
        subform->setRotation(180);
        break;
    default:
        width = lastPageWidth;
        height = lastPageHeight;
        break;
    }
    if (width < 0.001f || height < 0.001f) {
        width = 595;
        height = 842;
    }
    lastPageWidth = width;
    lastPageHeight = height;

    ++page_count;
    const StringC page_number = back_page ? StringC(u"0") : StringC(page.FrontPage, 10);
    if (!back_page && page.BackroundPDFPage.is_used()) {
        // The background is one design name, whatever separators of the design-element text it holds.
        StringC background(u"NULL,");
        background += DesignElementList::quoteReference(page.BackroundPDFPage);
        if (design.is_used()) {
            background += u';';
            background += design;
        }
        design = background;
    }
    StringC options;
    if (insert_position > 0) {
        options += u"pagenumber ";
        options += StringC(insert_position, 10);
    }

    // --- page metadata ---
    // Where the standard allows it, the page packets' schemas are described once, in the document's
    // packet: on every page they made up most of the print file. Pages with the same packet share
    // one stream in the file. Every packet names its properties by the names of the file.
    const bool schemas_once = profile->metadata && PageSchemaDescriptions::allowedFor(profile->pdfa);
    const auto schemaAndValues = [&](RDFElementC& element, RDFFieldList const& fields) {
        if (schemas_once && page_schemas.take(element, fields))
            return page_schemas.valuesOf(element, fields);
        return element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
            fields, page_schemas.namesOf(element));
    };
    StringC archive_text;
    if (archive_index || do_archive) {
        RDFFieldList fields;
        if (do_archive) {
            fields.AddAsPointer(new RDFField(u"DOARCHIVE", u"1"));
            fields[fields.Size() - 1].Own = true;
        }
        if (archive_index)
            for (int i = 0; i < page.ArchivInfo.count(); ++i) {
                fields.AddAsPointer(new RDFField(page.ArchivInfo[i].Name, page.ArchivInfo[i].Value));
                fields[fields.Size() - 1].Own = page.ArchivInfo[i].Own;
            }
        RDFElementC element;
        element.setKnownNameSpace(u"kvArc");
        archive_text = schemaAndValues(element, fields);
    }
    StringC ticket_text;
    if (profile->needXMP()) {
        RDFElementC element;
        element.setKnownNameSpace(u"kvPage");
        ticket_text = schemaAndValues(element, ticket_fields);
    }
    if (archive_text.is_used() || ticket_text.is_used()) {
        XMPDocC doc;
        StringC packet = doc.toStringHeader();
        packet += ticket_text;
        packet += archive_text;
        packet += doc.toStringTrailer();
        const std::string bytes = XMPPacketBytes(packet);
        kit.create_pvf(kPageMetadataPvf, bytes.data(), bytes.size(), u"");
        if (compressPagePackets(*profile))
            options += u" metadata {filename pvf/metadata/page.xmp compress} ";
        else
            options += u" metadata {filename pvf/metadata/page.xmp} ";
        begin_page_ext(width, height, options);
        kit.delete_pvf(kPageMetadataPvf);
    } else {
        begin_page_ext(width, height, options);
    }

    // --- ticketing annotations ---
    if (profile->needAnnotation()) {
        // Titled as the page packets name the fields, so both forms of the ticket name a field alike
        // and no two fields one.
        RDFPropertyNames& titles = page_schemas.pageNames();
        titles.giveAll(ticket_fields.Size(),
                       [&ticket_fields](int i) -> StringC const& { return ticket_fields[i].Name; });
        for (int i = 0; i < ticket_fields.Size(); ++i) {
            RDFField& field = ticket_fields[i];
            removeAll(field.Value, u'\r');
            removeAll(field.Value, u'\n');
            StringC text(field.Value);
            const bool cut = field.Name == StringC(u"docstart") || field.Name == StringC(u"docstop");
            if (cut && text.length() > kAnnotationLimit)
                text.remove(kAnnotationCut, text.length() - kAnnotationCut);
            const StringC title = titles.of(field);
            kit.add_text_annotation(subform->height(), annotationContents(title, text).view(), title.view());
        }
    }

    // --- embedded files ---
    int mode = 0;
    if (profile->fileEmbedding) {
        if (profile->allowToEmbeddFiles()) {
            if (files.count() > 0) {
                for (int i = 0; i < files.count(); ++i) {
                    BVFile& file = files[i];
                    file.Comment.remove_all(u'}');
                    file.Comment.remove_all(u'{');
                    file.Filename.trim();
                    if (file.Filename.is_null()) {
                        file.Filename = u"contentfile";
                        file.Filename += StringC(i + 1, 10);
                    }
                    if (file.Comment.is_null())
                        file.Comment = file.Filename;
                    file.Filename = pvfName(file.Filename);
                    kit.create_pvf(file.Filename.view(), file.Content.c_str(),
                                   static_cast<std::size_t>(file.Content.length()), u"");
                }
                mode = 2;
                if (profile->allowAssociatedFiles()) {
                    if (!document_associated_files)
                        mode = 1;
                    for (int i = 0; i < files.count(); ++i) {
                        BVFile& file = files[i];
                        file.setZUGFeRDInfos();
                        StringC asset_options = mimeOption(file.Filename);
                        // The comment has lost its braces above: it cannot end the option.
                        asset_options += u" description {";
                        asset_options += file.Comment;
                        asset_options += u"} relationship=Alternative documentattachment=true";
                        file.AssetHandle =
                            kit.load_asset(u"Attachment", file.Filename.view(), asset_options.view());
                        PDFAssociatedFileC& associated = associated_files.AddNew();
                        if (file.IsZUGFeRD)
                            associated.invoice_description = invoiceDescriptionOf(file);
                        // The virtual file's own name: it is deleted under this name.
                        associated.file_name = StringC(file.Filename.view().data() + 16,
                                                       file.Filename.view().data() + file.Filename.length());
                        associated.asset_handle = file.AssetHandle;
                    }
                } else {
                    for (int i = 0; i < files.count(); ++i)
                        kit.attach_file(5 + 15 * i, 5, 550, 10, files[i].Filename.view(),
                                        files[i].Comment.view());
                }
            }
        } else if (files.count() > 0) {
            SysLog.Error2NotRepeat(
                StringC(u"because of PDF version it's not possible to embedd files"),
                StringC(u"Auf Grund der zu erzeugenden PDF-Version konnen Dateien nicht eingebettet "
                        u"werden"),
                StringC(), StringC(), StringC(), StringC());
        }
    }

    // --- content ---
    if (!(page_name == StringC(kDuplexFill)))
        subform->applyPage(*this, page, design, back_page, page_number, 0, 0, do_archive, effective_duplex);

    // --- end of the page ---
    if (mode == 1) {
        StringC end_options;
        if (associated_files.count() > 0) {
            end_options += u"associatedfiles={";
            for (int i = 0; i < associated_files.count(); ++i) {
                end_options += StringC(associated_files[i].asset_handle, 10);
                end_options += u' ';
            }
            end_options += u"} ";
        }
        end_page(end_options);
        for (int i = 0; i < associated_files.count(); ++i)
            kit.delete_pvf(pvfName(associated_files[i].file_name).view());
        associated_files.Flush();
    } else {
        end_page(StringC());
        if (mode == 2)
            for (int i = 0; i < files.count(); ++i)
                kit.delete_pvf(files[i].Filename.view());
    }
    ticket_fields.Flush();
    current_design = -1;
}

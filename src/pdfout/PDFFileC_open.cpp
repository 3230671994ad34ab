// Opening and closing of an output PDF file: the begin-document options from the profile, the
// document information and metadata, the output intent, and at the end the document metadata
// packet, the attached files and the in-memory result.
#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/OutputFileC.h"
#include "core/SystemServices.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFICCProfileLookup.h"
#include "pdfout/PDFVersion.h"
#include "pdfout/PDFlibAdapter.h"
#include "pdfout/RDFElementC.h"
#include "statements/JFStatement.h"
#include "statements/JFStatementList.h"

#include <new>

// Builds the kit's option text from a profile, starts the PDF document and later ends it.
// OpenPDFFile creates the adapter, begins the document, writes the output intent and document
// information, and prepares the XMP text that stays in document_xmp until closing. ClosePDFFile
// lets closeDocument add what the pages collected, end the document and deliver an in-memory
// result, then frees the attached files and the adapter. A non-null adapter is what marks a file
// as open, so opening twice or closing twice does nothing.
PDFOutputRunC PDFOutputRun;

namespace {
// closeDocument spells this same path out again inside its metadata option, so the two must change
// together.
constexpr char16_t kMetadataPvf[] = u"pvf/metadata/doc.xmp";
constexpr unsigned kReportPDF = 8;

// The ranges every subset font starts with unless the profile or the settings choose their own.
constexpr char16_t kDefaultInitialSubsets[] = u"U+0000-U+017F,U+FE50-U+FE6F,U+20A0-U+20CF,U+2700-U+27BF";

// The configured text may name a field, so it is looked up in the statements first. The %NVC% test
// runs on the looked-up value, which means an encoded password may come from the document as well
// as from the profile. A value without that prefix is used as it is.
StringC resolvedPassword(const StringC& configured, JFStatementList& statements)
{
    StringC password = statements.GetFieldOrValue(configured);
    if (password.startsWith(u"%NVC%")) {
        StringC clear;
        clear.decodeNVC(password);
        password = clear;
    }
    return password;
}

// For kit calls that report failure by a return value instead of a KitError. The number, function
// name and message are read from the kit, so call this before anything else uses the kit.
[[noreturn]] void exitKitError(PDFlibAdapter& kit)
{
    SysLog.Exit2(-9001, StringC(u"internal PDFLib error [%1%] %2%: %3%"),
                 StringC(u"Fehler innerhalb der PDFlib [%1%] %2%: %3%"), StringC(kit.get_errnum(), 10),
                 StringC(kit.get_apiname().c_str()), StringC(kit.get_errmsg().c_str()), StringC());
}

// Runs a step of closing under the handlers that end the run on its failure.
template <class Step> void guarded(Step&& step)
{
    // A return inside the step leaves only the step, and the caller carries on after guarded. The
    // bad_alloc handler has to stand before the catch-all, which would otherwise take it and end
    // the run with the unknown-exception message.
    try {
        step();
    } catch (const pdfkit::KitError& error) {
        ExitWithKitError(error);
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

StringC fileTitle(const StringC& file_name)
{
    StringC directory, base, extension;
    SplitFileName(file_name, directory, base, extension);
    return base;
}
} // namespace

// Each piece starts with its own blank, so pieces can follow one another in any combination
// without a separator check.
void PDFFileC::AddProfileInformationToOptionsListForBeginDocument(const PDFProfileC& profile,
                                                                  StringC& options)
{
    if (profile.needDParts())
        options += u" nodenamelist={Root Document Sheet Page}  recordlevel=1";
    if (profile.linearize)
        options += u" linearize";
    if (profile.optimize)
        options += u" optimize";
    // Written only beside linearize or optimize; profile.inMemory alone adds nothing. It is a
    // different switch from the in_memory member, which decides where the finished PDF goes.
    if (profile.inMemory && (profile.linearize || profile.optimize))
        options += u" inmemory";
    if (!profile.useTransparency)
        options += u" usestransparency=false";
}

// Besides returning the text, this sets optimize_or_linearize and may fill the profile's initial
// subsets, so it has to run before begin_document and is no pure query.
StringC PDFFileC::beginDocumentOptions(PDFProfileC& profile, JFStatementList& statements, bool archive)
{
    const StringC master = resolvedPassword(profile.masterPassword, statements);
    const StringC user = resolvedPassword(profile.userPassword, statements);

    // Passwords go in length-prefixed: a brace or an option word inside one stays part of it.
    StringC options;
    if (master.is_used()) {
        options += u' ';
        options += PDFProfileC::optionText(StringC(u"masterpassword"), master);
    }
    if (user.is_used()) {
        options += u' ';
        options += PDFProfileC::optionText(StringC(u"userpassword"), user);
    }

    StringC preferences;
    // A reference means the preferences come from the document. They are parsed into a temporary
    // object, so the profile keeps its reference and the next file resolves it afresh. Permissions
    // below work the same way.
    if (profile.viewerPreferences.reference().is_used()) {
        StringC text = statements.GetFieldOrValue(profile.viewerPreferences.reference());
        PDFViewerPreferencesC fromDocument;
        fromDocument.set_PDFViewerPreferences(text);
        preferences = fromDocument.get_PDFViewerPreferences();
    } else {
        preferences = profile.viewerPreferences.get_PDFViewerPreferences();
    }
    preferences.trim();
    if (preferences.is_used()) {
        options += u" viewerpreferences {";
        options += preferences;
        options += u'}';
    }

    StringC permissions;
    if (profile.permissions.reference().is_used()) {
        StringC text = statements.GetFieldOrValue(profile.permissions.reference());
        PDFPermissionsC fromDocument;
        fromDocument.set_PDFPermissions(text);
        permissions = fromDocument.get_PDFPermissions();
    } else {
        permissions = profile.permissions.get_PDFPermissions();
    }
    permissions.trim();
    // Permissions go out only together with a master password; without one they are left out and
    // no message is given.
    if (permissions.is_used() && master.is_used()) {
        options += u" permissions {";
        options += permissions;
        options += u'}';
    }

    // Kept as a member because closeDocument needs it again for its log message. It must be set
    // before the temporary directory is chosen below.
    optimize_or_linearize = profile.linearize || profile.optimize;
    if (!PDFOutputRun.debugPDF)
        options += u" openmode=none";
    options += u" destination {type fitwindow}";
    // Page dictionaries and the cross-reference data in compressed streams: a third of a print
    // file of simple pages, wherever its PDF version allows them.
    options += u" objectstreams=true";
    AddProfileInformationToOptionsListForBeginDocument(profile, options);
    PDFVersion::AddToOptList(options, profile);
    // An output file never replaces a file that stands at its name, someone else's or an earlier
    // run's: the name was reserved with its set, and one found taken all the same fails the file.
    if (!in_memory)
        options += u" keepexisting=true";
    // The temporary path wins, then the output path; with neither set the option is left out and
    // the kit chooses. In memory no directory is passed.
    if (!in_memory && optimize_or_linearize) {
        if (GlOutputInterface.temporaryPath.is_used()) {
            options += u" tempdirname=";
            options += GlOutputInterface.temporaryPath;
        } else if (GlOutputInterface.outputPath.is_used()) {
            options += u" tempdirname=";
            options += GlOutputInterface.outputPath;
        }
    }

    // The defaults go into the caller's profile, not into the option text, so they outlast this
    // call. A profile or settings choice suppresses them, and so does archive output.
    if (profile.initialSubsets.count() == 0 && !GlPDFSettings.initialSubset.isValid() && !archive)
        profile.initialSubsets.set(StringC(kDefaultInitialSubsets));
    return options;
}

void PDFFileC::OpenPDFFile(const StringC& name, PDFProfileC& used_profile, JFStatementList& statements,
                           bool archive)
{
    if (adapter != nullptr)
        return;
    // 2 forces templates on and 1 forces them off. Any other value decides by the output: 0 with
    // archive set gives false, 0 for an ordinary file on disk gives true.
    if (used_profile.loadStaticPartAsMacro == 2)
        static_parts_as_templates = true;
    else if (used_profile.loadStaticPartAsMacro == 1)
        static_parts_as_templates = false;
    else
        static_parts_as_templates = !archive && !in_memory;

    // Only the address is kept, and closeDocument reads through it, so the caller's profile must
    // live until ClosePDFFile has returned.
    profile = &used_profile;
    adapter = std::make_unique<PDFlibAdapter>(kit_recorder);
    PDFlibAdapter& kit = *adapter;
    if (GlPDFSettings.traceFile.is_used()) {
        StringC option(u"logging={filename={");
        option += GlPDFSettings.traceFile;
        option += u"} remove}";
        kit.set_option(option.view());
    }
    // Has to precede begin_document, the first call here that is given the output file's name.
    kit.set_option(u"filenamehandling=unicode");
    file_name = name;

    const StringC options = beginDocumentOptions(used_profile, statements, archive);
    // In memory the kit gets no name and closeDocument fetches the bytes from its buffer.
    // file_name still holds the name for the title, the messages and the file written at closing.
    const StringC target = in_memory ? StringC() : file_name;
    if (kit.begin_document(target.view(), options.view()) == -1) {
        // Without a document the file must not count as open: later pages would reach a kit that
        // has none.
        adapter.reset();
        if (in_memory)
            throw EventLogExceptionC(-9000, StringC(u"error creating PDF file in memory"),
                                     StringC(u"Fehler beim Anlegen des PDF-Files im Speicher"), StringC(),
                                     StringC(), StringC(), StringC());
        throw EventLogExceptionC(-9000, StringC(u"error creating PDF file '%1%'"),
                                 StringC(u"Fehler beim Anlegen des PDF-Files '%1%'"), file_name, StringC(),
                                 StringC(), StringC());
    }

    // The default applies only where the profile names no intent, and pdfx is asked before pdfa:
    // with both set, printersrgb.icc is taken. With neither set no intent is written, even if the
    // profile names one.
    StringC intent = used_profile.outputIntent;
    if (intent.is_null()) {
        if (used_profile.pdfx != 0)
            intent = u"printersrgb.icc";
        else if (used_profile.pdfa != 0)
            intent = u"sRGB";
    }
    if ((used_profile.pdfa != 0 || used_profile.pdfx != 0) && intent.is_used()) {
        const bool reference = used_profile.pdfx == 201 || used_profile.pdfx == 203;
        if (PDFICCProfileLookupC::CreateOutputIntent(*this, intent, reference) == -1)
            exitKitError(kit);
    }

    // These values are resolved once and used twice, in the document information and in the XMP
    // text, so that both say the same.
    const StringC creator = PDFOutputRun.productAndVersion;
    const StringC author = statements.GetFieldOrValue(used_profile.author);
    StringC title = statements.GetFieldOrValue(used_profile.title);
    if (title.is_null())
        title = fileTitle(file_name);
    const StringC subject = statements.GetFieldOrValue(used_profile.subject);
    const StringC keywords = statements.GetFieldOrValue(used_profile.keywords);
    kit.set_info(u"Creator", creator.view());
    if (author.is_used())
        kit.set_info(u"Author", author.view());
    if (title.is_used())
        kit.set_info(u"Title", title.view());
    if (subject.is_used())
        kit.set_info(u"Subject", subject.view());
    if (keywords.is_used())
        kit.set_info(u"Keywords", keywords.view());

    // Schemas gathered from the pages of an earlier document must not be described in this one.
    page_schemas.clear();
    // The text is only prepared here. Invoice blocks and page schemas are known after the pages,
    // so closeDocument completes it and writes the packet.
    if (used_profile.metadata) {
        // The producer is the one the kit writes into the document information.
        StringC producer(u"Brevantis pdfkit ");
        producer += StringC(kit.get_version().c_str());
        RDFElementC element;
        document_xmp = element.toString(creator, author, title, subject, keywords, producer);
    }
    // A value outside 0 to 9, such as -1, leaves the kit's own level in force.
    if (used_profile.compression >= 0 && used_profile.compression <= 9)
        kit.set_compression_level(used_profile.compression);

    // The name is tried as given first. Only a name without a directory is then tried behind
    // iniPath, which is joined without a separator and so must end in one. If neither file exists,
    // no option is set and the run goes on.
    const StringC& resource = GlPDFSettings.resourceFile;
    if (resource.is_used()) {
        StringC directory, base, extension;
        SplitFileName(resource, directory, base, extension);
        StringC inIniPath = GlOutputInterface.iniPath;
        inIniPath += resource;
        StringC option;
        if (FileExists(resource))
            option = resource;
        else if (directory.is_null() && GlOutputInterface.iniPath.is_used() && FileExists(inIniPath))
            option = inIniPath;
        if (option.is_used()) {
            StringC text(u"resourcefile={");
            text += option;
            text += u'}';
            kit.set_option(text.view());
        }
    }
    for (int i = 0; i < GlPDFSettings.searchDirectories.count(); ++i) {
        const StringC& path = GlPDFSettings.searchDirectories[i];
        if (path.is_null())
            continue;
        StringC text(u"searchpath={");
        text += path;
        text += u'}';
        kit.set_option(text.view());
    }
    // Opens the root document part. closeDocument ends it under the same needDParts test, so the
    // profile's answer must not change while the file is open.
    if (used_profile.needDParts())
        kit.begin_dpart(u"");
}

// The order matters: the document ends first, then the virtual files go, and the adapter last
// because deleting them needs it. After the reset the object can open another file.
void PDFFileC::ClosePDFFile(BytestringC& result, JFStatementList& statements)
{
    if (adapter == nullptr)
        return;
    closeDocument(result, statements);
    // The list holds names without their prefix, since printPage cuts off the 16 characters of
    // "pvf/filecontent/". The prefix is put back here to match the name the content was created
    // under.
    for (int i = 0; i < associated_files.count(); ++i) {
        StringC pvf(u"pvf/filecontent/");
        pvf += associated_files[i].file_name;
        guarded([&] { adapter->delete_pvf(pvf.view()); });
    }
    associated_files.Flush();
    adapter.reset();
}

// result is filled only for an in-memory document with base64_result set; otherwise it stays
// untouched.
void PDFFileC::closeDocument(BytestringC& result, JFStatementList& statements)
{
    PDFlibAdapter& kit = *adapter;
    StringC options;
    // Handles 3 and 7 give "associatedfiles={3 7 } ". They come from load_asset in printPage,
    // which empties the list itself when it ties the files to a page.
    if (profile->allowAssociatedFiles() && associated_files.count() > 0) {
        options += u"associatedfiles={";
        for (int i = 0; i < associated_files.count(); ++i) {
            options += StringC(associated_files[i].asset_handle, 10);
            options += u' ';
        }
        options += u"} ";
        // Only the first file's invoice blocks are taken, and they must be added before the packet
        // is built below.
        if (associated_files[0].invoice_description.is_used())
            document_xmp += associated_files[0].invoice_description;
    }
    bool packet = false;
    guarded([&] {
        if (profile->needDParts()) {
            RDFFieldList fields;
            for (int i = 0; i < statements.Size(); ++i)
                fields.AddAsPointer(new RDFField(statements[i].name, statements[i].value));
            // A negative handle means there is no metadata container, and the part ends without
            // one. Otherwise the container is deleted, with all it holds, only after end_dpart has
            // used it.
            const int container = getDPMDocument(fields);
            if (container < 0) {
                kit.end_dpart(u"");
            } else {
                StringC dpm(u"dpm=");
                dpm += StringC(container, 10);
                kit.end_dpart(dpm.view());
                kit.poca_delete(container, u"recursive=true");
            }
        }
        // Pages may have written bare property values and left the schema descriptions to the
        // document. They have to enter document_xmp before the packet bytes are made.
        if (!page_schemas.empty()) {
            document_xmp = page_schemas.describedIn(document_xmp);
            page_schemas.clear();
        }
        if (profile->metadata && document_xmp.is_used()) {
            XMPDocC doc;
            StringC xmp = doc.toStringHeader();
            xmp += document_xmp;
            xmp += doc.toStringTrailer();
            const std::string bytes = XMPPacketBytes(xmp);
            // end_document reads the packet from this virtual file, so it may be deleted only
            // after that call.
            kit.create_pvf(kMetadataPvf, bytes.data(), bytes.size(), u"");
            packet = true;
            options += u" metadata {filename pvf/metadata/doc.xmp compress=false} ";
        }
        if (!in_memory && optimize_or_linearize) {
            if (packet)
                SysLog.Log2(kReportPDF, StringC(u"Optimize or Linearisize '%1%'"),
                            StringC(u"Optimiere oder Linearisiere '%1%'"), file_name, StringC(), StringC(),
                            StringC());
            else
                SysLog.Log2(kReportPDF, StringC(u"Optimize or Linearisize PDF file '%1%'"),
                            StringC(u"Optimiere oder Linearisiere PDF-Datei '%1%'"), file_name, StringC(),
                            StringC(), StringC());
        }
        kit.end_document(options.view());
        if (packet)
            kit.delete_pvf(kMetadataPvf);
        // For a file on disk the kit has already written everything by now; what follows serves
        // in-memory output.
        if (!in_memory)
            return;
        long size = 0;
        // The buffer belongs to the kit, so it has to be encoded or written before ClosePDFFile
        // resets the adapter.
        const char* buffer = kit.get_buffer(&size);
        if (base64_result) {
            result.encodeBase64(buffer, size, true);
            return;
        }
        // A PDF that cannot be written ends the run as a print file that cannot be: one code for
        // every PDF the run writes.
        OutputFileC out(LocalFileName(file_name));
        // The chain stops at the first failure, so commit is reached only after a complete write.
        // KeepExisting matches the keepexisting option given for files the kit writes itself.
        if (!out.isOpen() || !out.write(buffer, static_cast<std::size_t>(size)) ||
            !out.commit(OutputFileC::CommitMode::KeepExisting))
            SysLog.Exit2(-9001, StringC(u"error creating PDF file '%1%'"),
                         StringC(u"Datei-Fehler beim Anlegen der PDF-Datei '%1%'"), file_name, StringC(),
                         StringC(), StringC());
    });
}

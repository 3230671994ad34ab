/*
 * Runs the sub-form layout in simulation and hands back its result: the extent for one operation,
 * the largest count of printable lines for the other. Each call starts from a fresh working place
 * at (0, 0) with empty design text, while the two file-scope PDF files live on between calls, so
 * their caches are reused. Exceptions from either run meet in one handler that ends the run by
 * their type. Both operations change shared state, so they are not meant to run concurrently.
 */
#include "xfa/render/SubformMeasuring.h"

#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/StringC.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFFileC.h"
#include "text/FieldContentAssociationListC.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <limits>
#include <memory>
#include <new>

namespace {

// One file per operation: what one measuring kind collects in the file's caches never changes
// what the other finds there.
std::unique_ptr<PDFFileC> dimensionFile;
std::unique_ptr<PDFFileC> wrappingFile;

// Takes the owning pointer by reference so that the file made on the first call stays in the
// static. The returned reference is valid until resetMeasuringFiles.
PDFFileC& measuringFile(std::unique_ptr<PDFFileC>& file)
{
    if (!file)
        file = std::make_unique<PDFFileC>();
    return *file;
}

// The height the layout may use when only the width limits the texts.
constexpr float kUnlimitedAvailableHeight = 2147483648.0f;

} // namespace

void exitOnMeasuringFailure(std::exception_ptr error, bool wrapping)
{
    // Rethrowing inside a try lets the catch clauses sort the stored exception by type. Both
    // callers rely on this function not returning: they have no return statement after their catch
    // block.
    try {
        std::rethrow_exception(error);
    } catch (const pdfkit::KitError& failure) {
        const StringC number(failure.get_errnum(), 10);
        const StringC api(failure.get_apiname().c_str());
        const StringC message(failure.get_errmsg().c_str());
        if (wrapping)
            SysLog.Exit2(-9001, StringC(u"internal PDFlib error in barcode module [%1%] %2%: %3%"),
                         StringC(u"Fehler innerhalb der PDFlib im Barcode Modul [%1%] %2%: %3%"), number, api,
                         message, StringC());
        SysLog.Exit2(-9001, StringC(u"internal PDFLib error [%1%] %2%: %3%"),
                     StringC(u"Fehler innerhalb der PDFlib [%1%] %2%: %3%"), number, api, message, StringC());
    } catch (const XFE_FontExceptionC& failure) {
        SysLog.Exit(failure.getCode(), StringC(u"%1%"), failure.getMessage(), StringC(), StringC(),
                    StringC());
    } catch (const EventLogExceptionC& failure) {
        SysLog.Exit(failure.getErrnum(), StringC(u"%1%"), failure.getErrmsg(), StringC(), StringC(),
                    StringC());
    } catch (const std::bad_alloc&) {
        // Out of memory is no failure of this step: it goes up to the run's end, which names it.
        throw;
    } catch (...) {
        SysLog.Exit2(-1, StringC(u"unkonwn exception"), StringC(u"unbekannte Aussnahme"), StringC(), StringC(),
                     StringC(), StringC());
    }
}

XDesign_Point getDimension(XDesign_PageSubform& subform, BVFieldList& pageFields, BVFieldList& ownFields,
                           const XDesign_Point& room, ListT<TP_ResourceResultC>& results)
{
    try {
        XDesign_Place place;
        // The room is counted from the sub-form's own position, so that position is added: a room
        // of 200 by 100 at position (10, 20) gives 210 by 120.
        const XDesign_Point available(room.x + subform.place.x, room.y + subform.place.y);
        return applyBasis(subform, measuringFile(dimensionFile), pageFields, ownFields, StringC(), place,
                          XDesign_Point(), available, true, NIX_FCAL, results, true);
    } catch (...) {
        exitOnMeasuringFailure(std::current_exception(), false);
    }
}

int getWrapedContent(XDesign_PageSubform& subform, BVFieldList& pageFields, BVFieldList& ownFields,
                     const XDesign_Point& room, ListT<TP_ResourceResultC>& results,
                     FieldContentAssociationListC& content)
{
    // Nothing may limit the height, so that every text wraps by the width only.
    struct HeightLifted
    {
        // The members take the old height and limit before the body overwrites them.
        explicit HeightLifted(XDesign_Place& place) : place_(place), height_(place.h), upperLimit_(place.maxH)
        {
            place.h = std::numeric_limits<float>::max();
            place.maxH = 0;
        }
        // Runs also when the layout throws, so the template sub-form has its own height back
        // before the failure is handled.
        ~HeightLifted()
        {
            place_.h = height_;
            place_.maxH = upperLimit_;
        }
        XDesign_Place& place_;
        const float height_;
        const float upperLimit_;
    };

    try {
        XDesign_Place place;
        // Only the width comes from `room`; its height is ignored here.
        const XDesign_Point available(room.x + subform.place.x, kUnlimitedAvailableHeight);
        {
            HeightLifted lifted(subform.place);
            // Both flags must stand before the layout runs, because texts are collected only while
            // `content` records.
            content.appendAll = false;
            content.record = true;
            applyBasis(subform, measuringFile(wrappingFile), pageFields, ownFields, StringC(), place,
                       XDesign_Point(), available, true, content, results, true);
        }
        return content.largestPrintableLines();
    } catch (...) {
        exitOnMeasuringFailure(std::current_exception(), true);
    }
}

void resetMeasuringFiles()
{
    // References from measuringFile dangle after this; the next measurement makes a new file with
    // empty caches.
    dimensionFile.reset();
    wrappingFile.reset();
}

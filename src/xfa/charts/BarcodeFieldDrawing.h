#pragma once
// A barcode field's value drawn into its area: encoded through the field's definition, handed to
// the renderer of the symbology, with a link annotation over the field box when the definition
// asks for one. Encoding errors are logged once per text and draw nothing; a PDF kit error ends
// the run (-9001), a font error ends it with its own code; EventLogExceptionC -12001 of a
// definition that cannot be drawn passes to the caller.
class KVBarcodeDefinitionC;
class PDFFileC;
class StringC;
class XFE_FontLinkC;
struct BarcodeFrameC;

// Nothing but the debug frame when `definition` is null or the value is empty.
void drawBarcodeField(PDFFileC& file, KVBarcodeDefinitionC* definition, const XFE_FontLinkC& font,
                      const StringC& fieldName, const BarcodeFrameC& frame, const StringC& value);

// The link target of a value, percent-encoded outside the URI characters: empty unless the value
// is an http, https or mailto address that stays within the link length limit.
StringC barcodeLinkTarget(const StringC& value);

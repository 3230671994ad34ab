#pragma once
// One barcode's description: its symbology (the type), check-digit method, text placement, the
// options of the matrix, stacked and postal symbologies and its bar geometry. A plain value class.
//
// Definitions are filled by setters that take the text of a control-file line or a template
// attribute and never fail: a value outside a setter's vocabulary falls back to the value its
// table names. Encoding, completion with the symbology defaults and drawing read the members.
#include <cstdint>
#include <string>

#include "core/BytestringC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class KVBarcodeResultC;
namespace barcodekit {
struct Request;
}

class KVBarcodeDefinitionC
{
  public:
    // The failure of an encoding: the barcode kit's error code and the message for it in the run's
    // language. The hexadecimal kit codes are unsigned 32-bit values, so the code is 64 bits wide.
    class Exception
    {
      public:
        Exception(std::int64_t code, const StringC& message) : code_(code), message_(message) {}
        std::int64_t getCode() const { return code_; }
        const StringC& getMessage() const { return message_; }

      private:
        std::int64_t code_;
        StringC message_;
    };

    // The symbology number 0..77 of the type table; 0 is no barcode.
    using TypeE = int;
    // The check-digit method 0..23; 0 leaves the kit's default, 1 is no check digit.
    using CheckDigitE = int;
    // The DataMatrix size 0..30; 0 is automatic.
    using DMSizesE = int;
    // 0 none, 1 UCCEAN, 2 INDUSTRY, 3 MACRO05.
    using FormatE = int;

    // No symbology, no name, every option at its automatic or default value.
    KVBarcodeDefinitionC() = default;
    KVBarcodeDefinitionC(TypeE typeNumber, CheckDigitE method);
    KVBarcodeDefinitionC(const StringC& typeName, const StringC& method);

    // Every member back to its initial value, but the name, the QR Code character set, the
    // format template, the start and end characters, the error-correction level, the MaxiCode
    // texts and the Aztec format specifier. Returns 0.
    int init();
    // init, then the type and check-digit method as given. Returns 0.
    int set(TypeE typeNumber, CheckDigitE method);
    // init, setType and setCheckDigit. Returns the type.
    TypeE set(const StringC& typeName, const StringC& method);
    // init, then a DataMatrix of the size and format without check digit.
    void setDataMatrix(DMSizesE size, FormatE dataFormat);

    // Fills in what the symbology implies and the definition left open: Codabar start and stop
    // characters as the format template, the ratio, the escape handling, MaxiCode's template, the
    // AUTO check digit and full width lists. Returns the type. A definition completes once: a
    // second call returns the type and changes nothing (until init, set, setType or a copy).
    TypeE completeDefinition();
    bool isComplete() const { return completion.done; }

    // The rows, text and check digits of `data` by this definition, replacing what `result`
    // held (OMR marks are appended instead). Throws Exception when the kit refuses the data or a
    // setting; the result is then empty. EAN/UPC encodings set the data length to the type's
    // fixed length.
    KVBarcodeResultC& buildMetaText(const StringC& data, KVBarcodeResultC& result);
    // The data as the kit receives it: cut to `maxLength` characters (0 no limit), filtered by
    // the type, and "\x" escaped when `escapes` is set.
    BytestringC& applyRestrictions(const StringC& data, BytestringC& out, bool escapes, int maxLength) const;
    // Appends the row of OMR marks that the mark text describes (nothing for a text without marks).
    KVBarcodeResultC& buildOMRText(const StringC& data, KVBarcodeResultC& result) const;

    const StringC& GetHashName() const { return name; }
    // The type's name in the type table; empty for 0, the Codabar variants 19..26 and unknown numbers.
    StringC getTypeName() const;

    // Also forgets that the definition was completed.
    TypeE setType(const StringC& value);
    CheckDigitE setCheckDigit(const StringC& value);
    int setTextPlace(const StringC& value);
    FormatE setFormat(const StringC& value);
    void setDMSize(const StringC& value);
    void setAztecSize(const StringC& value);
    void setQRVersion(const StringC& value);
    void setQRMask(const StringC& value);
    void setQRCharset(StringC value);
    void setEsc(const StringC& value);
    void setAddOnFormat(const StringC& value);
    void setMaxiCodeMode(const StringC& value);
    void setAztecErrorCorrection(const StringC& value);
    void setAztecFormatSpecifier(const StringC& value);
    void setAztecBinaryEncoding(const StringC& value);
    void setAztecRuneMode(const StringC& value);
    void setISO15434(const StringC& value);
    void setMaxiCodeUsePreamble(const StringC& value);
    void setAllignBottomText(const StringC& value);
    void setLink(const StringC& value);
    void setFixStrokeWidth(const StringC& value);
    void setDataLength(const StringC& value);
    void setRows(const StringC& value);
    void setColumns(const StringC& value);
    void setRatio(const StringC& value);
    void setFixHeight(const StringC& value);
    void setFixWidth(const StringC& value);
    int setBlackWidths(const StringC& value);
    int setWhiteWidths(const StringC& value);
    void setStringFormat(const StringC& value);
    void setStartChar(const StringC& value);
    void setEndChar(const StringC& value);
    void setErrorCorrectionLevel(const StringC& value);
    void setMaxiCodePreamble(const StringC& value);
    void setMaxiCodeSCMServiceClass(const StringC& value);
    void setMaxiCodeSCMCountryCode(const StringC& value);
    void setMaxiCodeSCMPostalCode(const StringC& value);
    void setAI(const StringC& value);
    void setDMSymbolsNo(const StringC& value);
    void setDMFileID(const StringC& value);

    TypeE type = 0;
    CheckDigitE checkDigit = 0;
    int textPlace = 0; // 0 the renderer's default, 1 no text, 2..10 the placements
    DMSizesE dmSize = 0;
    int qrVersion = 0; // 0 automatic, else 1..40
    int qrMask = -1;   // -1 automatic, else 0..7
    int qrCharset = 0; // 0 the kit's default, 1 UTF-8
    int aztecSize = 0; // 0 automatic
    FormatE format = 0;
    int esc = 0; // 0 the kit's default, 1 off, 2 on
    int addOnFormat = 0;
    int maxiCodeMode = 2; // 0..3 stand for the modes 2..5
    StringC name;
    float ratio = 0;          // wide to narrow
    float fixHeight = 0;      // points
    float fixWidth = 0;       // points
    ListT<float> blackWidths; // points
    ListT<float> whiteWidths; // points
    BytestringC stringFormat; // the kit's format template, Latin-1: "&" stands for the data
    BytestringC startChar;
    BytestringC endChar;
    BytestringC errorCorrectionLevel;
    int dataLength = 0; // 0: no limit
    int rows = 0;       // 0: automatic
    int columns = 0;    // 0: automatic
    bool fixStrokeWidth = true;
    BytestringC maxiCodePreamble;
    bool maxiCodeUsePreamble = false;
    BytestringC maxiCodeSCMServiceClass;
    BytestringC maxiCodeSCMCountryCode;
    BytestringC maxiCodeSCMPostalCode;
    bool allignBottomText = true;
    StringC textFormat;
    int dmSymbolsNo = 1;
    int dmFileID = 0;
    StringC ai;
    bool link = false;
    bool aztecBinaryEncoding = false;
    bool aztecRuneMode = false;
    int aztecErrorCorrection = -1; // -1 automatic, else 0..89
    StringC aztecFormatSpecifier;
    bool iso15434 = false;

  private:
    void setKitOptions(barcodekit::Request& request) const;
    void trimEanQuietZones(std::string& row) const;
    // The last step of completion: explicit bar and space widths become full lists.
    void completeWidths(int blackLength, int whiteLength);

    // Whether completeDefinition has run. Copying a definition never copies it: the copy is a
    // definition of its own, to be completed by its user.
    struct CompletionMark
    {
        bool done = false;
        CompletionMark() = default;
        CompletionMark(const CompletionMark&) {}
        CompletionMark& operator=(const CompletionMark&)
        {
            done = false;
            return *this;
        }
    };
    CompletionMark completion;
};

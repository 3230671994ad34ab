#pragma once
// Our barcode-encoding kit: turns data bytes and symbology options into the rows of a symbol,
// the human-readable text and the check digits. It encodes and lays out, it never draws: the
// program draws the rows itself. zint does most symbologies; Code 128 in all its subsets, the
// escape sequences, the check-digit methods, the EAN/UPC text gaps and the row letters are ours.
// Nothing of zint is visible outside this folder.
//
// Symbologies and check-digit methods are numbered as the barcode definitions' kit numbers (the
// symbology table of barcode encoding and the check-digit method minus one); failures are the
// 32-bit codes of BarcodeKitErrors.h. Not reentrant: one thread encodes at a time.
#include <cstdint>
#include <string>
#include <vector>

namespace barcodekit {

// The check-digit method: kNoMethodSet keeps the symbology's default; 0 none; 1 the symbology's
// standard; 2.. the methods of the check-digit table (its number minus one).
constexpr int kNoMethodSet = -1;

struct QROptions
{
    int version = 0; // 0 automatic, else 1..40
    int mask = -1;   // -1 automatic, else 0..7
    int ecLevel = 0; // 0..3: L, M, Q, H
    int format = 0;  // 0 none, 1 GS1 (UCC/EAN), 2 industry
    std::string applicationIndicator;
    bool utf8 = false; // the data bytes are UTF-8 (announced to readers by ECI 26)
};

struct AztecOptions
{
    bool runeMode = false;
    int size = 0; // 0 automatic, 1..36 in the order of the definition's size list
    bool enforceBinary = false;
    int errorCorrection = -1; // percent; -1 automatic
    int format = 0;           // 0 none, 1 GS1, 2 industry
    std::string formatSpecifier;
};

struct DataMatrixOptions
{
    int size = 0;   // 0 automatic, 1..24 square, 25..30 rectangular
    int format = 0; // 0 none, 1 GS1, 2 industry, 3 macro 05, 4 macro 06
};

struct PDF417Options
{
    int rows = 0;    // 0 automatic
    int columns = 0; // 0 automatic
    int ecLevel = 0; // 0..8
};

struct MaxiCodeOptions
{
    int mode = 0; // 0 the kit's default (4), else 2..5
    bool usePreamble = false;
    std::string preamble; // the two-digit year of the "[)>" RS "01" GS preamble
    bool structuredCarrier = false;
    std::string serviceClass;
    std::string countryCode;
    std::string postalCode;
};

struct Request
{
    int symbology = 0;
    std::string format; // the format template: "&" stands for the data; empty for none
    bool translateEscapes = false;
    std::string data; // bytes
    int checkDigitMethod = kNoMethodSet;
    QROptions qr;
    AztecOptions aztec;
    DataMatrixOptions dataMatrix;
    PDF417Options pdf417;
    MaxiCodeOptions maxiCode;
};

// One letter per run of equal modules: upper case a bar, lower case a space, the letter's place
// in the alphabet the run's width class; matrix symbologies one letter per module. EAN/UPC rows
// also carry the text-gap codes below.
constexpr char kGapOpens = '\xFF';
constexpr char kAddOnGapOpens = '\xFD';
constexpr char kGapCloses = '\xFE';

struct Result
{
    std::vector<std::string> rows;
    std::string displayText; // Latin-1
    std::string checkDigits; // Latin-1
    std::int64_t error = 0;  // 0, or a code of BarcodeKitErrors.h (or of zint, with its text)
    std::string errorText;   // the kit's own text of the error
};

// The kit's start and end, once per run. zint keeps no state between symbols; starting checks that
// the zint the program runs with lays out its modules as this layer reads them (2.11 or later),
// and ending frees the memory the kit keeps from encoding to encoding.
void startUp();
void shutDown();

// Encodes into `result`, which is emptied first. On an error the rows, display text and check
// digits are empty: a failed encoding never leaves part of a symbol to draw.
void encode(const Request& request, Result& result);

// The most data bytes the symbology takes, 0 when it sets no limit of its own.
int maxLenOfData(int symbology);

// The kit's own text of an error code it reported, for codes without a message of the program.
std::string errorText(std::int64_t code);

} // namespace barcodekit

#pragma once
// Settings of the text layout device and the enumerations its page classes store.
//
// The enumerators keep their integer values: pages, blocks and callers store and compare them.

namespace pdfin {

enum TextLayoutMode {
    modeReadingOrder = 0, // text in reading order
    modePhysLayout = 1,   // keep the physical layout (the reader core's setting)
    modeTable = 2,        // like the physical layout, tuned for tables
    modeLinePrinter = 3,  // strict fixed-pitch grid
    modeRawOrder = 4,     // content-stream order
};

enum TextBlockType {
    blockVerticalSplit = 0,   // children side by side along x
    blockHorizontalSplit = 1, // children stacked along y
    blockLeaf = 2,            // holds characters
};

enum TextBlockRole {
    roleMulticolumn = 0, // holds several columns
    roleColumn = 1,      // one column of lines
    roleLine = 2,        // one line
};

// How the page output ends its lines. (Named by the bytes: "unix" is a macro of GNU C++.)
enum class TextEndOfLine {
    lf,
    crLf,
    cr,
};

// A value type: the device keeps a copy, and every page it makes copies the device's.
struct TextOutputControl
{
    TextLayoutMode mode = modeReadingOrder;
    // Width of one character cell for physical positions; 0 derives it from the font size.
    double fixedPitch = 0;
    // Row height of the line-printer mode; 0 derives it.
    double fixedLineSpacing = 0;
    // Detect underlines and URI links.
    int htmlExtras = 0;
    // Characters whose centre lies outside the clip box are set aside during segmentation and
    // inserted afterwards.
    int separateClipped = 0;
    // Characters drawn with a diagonal text matrix are dropped.
    int discardDiagonal = 0;

    // The three settings below belong to the device itself, not to the PDF-parsing kit's global
    // parameters, so that two devices in one process never see each other's choice.
    // Keep every tiny character; when off, a page keeps only its first tiny ones.
    int keepTinyChars = 1;
    TextEndOfLine textEOL = TextEndOfLine::lf;
    // A form feed after each page of the file output.
    int textPageBreaks = 1;
};

} // namespace pdfin

#pragma once
// The installation-wide settings of PDF output and template rendering (the PDF object of the
// application ini file) and the named output profiles. One program-wide instance, GlPDFSettings,
// filled at start-up and read afterwards.
#include "config/PDFFontSubsetC.h"
#include "config/PDFGFontEmbeddingSettingsC.h"
#include "config/PDFProfileC.h"
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

// How one font goes into an output PDF, decided from a profile and the global settings.
struct PDFFontPlacementC
{
    bool embed = false;
    bool subsetting = false;
    StringC encoding;      // "unicode" for embedded fonts
    StringC subsetOptions; // "subsetminsize=<n> " and the initial subsets, for an embedded subset font
};

class PDFSettingsC
{
  public:
    PDFSettingsC();
    // The profile of an upper-cased name, or null.
    PDFProfileC* findProfile(const StringC& name) { return profiles.Find(name); }
    // The profile of the name, added with the defaults when it does not exist yet.
    PDFProfileC& profile(const StringC& name);
    // The profile may be null (the global settings alone decide then).
    PDFFontPlacementC fontPlacement(const PDFProfileC* profile, const StringC& fontName) const;

    ListT<StringC> searchDirectories;
    StringC traceFile;
    StringC resourceFile{u"pdflib.ini"};
    StringC fontIniFile{u"fonts.ini"};
    HashListT<StringC, PDFProfileC> profiles;
    PDFGFontEmbeddingSettingsC fontEmbedding;
    bool subsetting = true;
    int subsetMinSize = 10;
    PDFFontSubsetC initialSubset;
    double xftStandardLpiFactor = 1.0;
    double xdpLineHeightFactor = 1.2;
    double xdpStandardLpiFactor = 1.2;
    StringC externalEncoding;
    int xdpPlacingMethod = 3; // 0 FOVRA52, 1 ADOBE6, 2 ADOBE7, 3 QOLM
    bool stippleAsMixedColor = true;
    double stipplePointSize = 0.24;
    double patternSize = 8.0;
    double stippleWeight = 1.0;
    double patternStrokeThickness = 0.5;
    double strokeThickness = 1.0;
    bool xftIgnoreBoundaries = true;
    bool fieldsAllowInlineCommands = true;
    bool fieldsAllowFieldSubstitutions = true;
    bool ignoreNonExistingImages = false;
    bool honorICCProfile = true;
    bool xftEstimateXPositionOnCall = true;
    bool xdpEstimateXPositionOnCall = false;
    bool estimateWidthForPageBreak = false;
    bool expandObjectsToMaxAvailableWidth = false;
    bool textsAllowInlineCommands = true;
    bool textsAllowFieldSubstitutions = true;
    bool xftResolveEntities = true;
    bool xftCorrectLabelPosition = true;
    double tabInterval = 36.0;
    bool linkUnderline = false;
    bool linkBorder = false;
    StringC linkColor;
    StringC stepIn{u"@"};
    StringC stepOut{u"."};
    bool replaceAll = false;
    bool allowMissingStepOut = true;
    bool autoRotate = false;
    bool autoShrink = false;
    int noOfOpenFiles = 27;
    bool transparencyGroup = false;
    bool importAnnotations = false;
    int importBox = 0; // 0 default, 1 media, 2 crop, 3 bleed, 4 trim, 5 art
};

extern PDFSettingsC GlPDFSettings;

// The PDF object of the application ini file and its sub-objects.
void Read_PDF(LineReaderC& reader);
void Read_PDFFonts(LineReaderC& reader);
void Read_FontReplacements(LineReaderC& reader);
void Read_PDFPattern(LineReaderC& reader);
void Read_PDFStrokes(LineReaderC& reader);
void Read_PDFFields(LineReaderC& reader);
void Read_PDFTexts(LineReaderC& reader);
void Read_PDFImages(LineReaderC& reader);
void Read_PDFSubforms(LineReaderC& reader);
void Read_PDFCommon(LineReaderC& reader);
void Read_PDFProfiles(LineReaderC& reader);
void Read_PDFSubstitutions(LineReaderC& reader);
void Read_PDFImports(LineReaderC& reader);

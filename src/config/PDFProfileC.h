#pragma once
// A named PDF output profile: version or standard, document information, passwords,
// permissions, viewer preferences, compression, metadata and ticketing, font embedding and
// subsetting, colour defaults and replacements. The PDF output reads the fields directly and asks
// the capability queries.
#include "config/PDFColorReplacementsC.h"
#include "config/PDFFontSubsetC.h"
#include "config/PDFGFontEmbeddingSettingsC.h"
#include "core/StringC.h"

class LineReaderC;

// Switches of the document permissions, in the order of their option words.
class PDFPermissionsC
{
  public:
    enum Switch { NoPrint, NoModify, NoCopy, NoAnnots, NoForms, NoAccessible, NoAssemble, NoHiResPrint, PlainMetadata };
    static constexpr int kSwitches = 9;

    void Read_PDFPermissions(LineReaderC& reader);
    // A text beginning with "@" becomes the (upper-cased) reference; otherwise its words switch.
    void set_PDFPermissions(StringC& text);
    // The kit's option words of the switches that are on, each followed by a blank.
    StringC get_PDFPermissions() const;
    bool get(Switch which) const { return switches_[which]; }
    void put(Switch which, bool on) { switches_[which] = on; }
    const StringC& reference() const { return reference_; }

  private:
    bool switches_[kSwitches] = {};
    StringC reference_;
};

class PDFViewerPreferencesC
{
  public:
    enum Switch { CenterWindow, DisplayDocTitle, FitWindow, HideMenuBar, HideToolBar, HideWindowUI };
    static constexpr int kSwitches = 6;

    void Read_PDFViewerPreferences(LineReaderC& reader);
    void set_PDFViewerPreferences(StringC& text);
    StringC get_PDFViewerPreferences() const;
    bool get(Switch which) const { return switches_[which]; }
    int direction() const { return direction_; } // 0 left to right, 1 right to left
    const StringC& reference() const { return reference_; }

  private:
    bool switches_[kSwitches] = {};
    int direction_ = 0;
    StringC reference_;
};

class PDFProfileC
{
  public:
    PDFProfileC();
    explicit PDFProfileC(const StringC& name);

    // Back to the defaults; the name, version text, external encoding, permissions, viewer
    // preferences and font embedding settings keep their values.
    void Flush();
    // Reads one profile block, then completes it and derives the version.
    void Read_PDFProfile(LineReaderC& reader);
    void analyseVersion();
    const StringC& GetHashName() const { return name; }

    bool isPDFA() const { return pdfa != 0; }
    bool NotA_NotX_NotVT_NotUA_ButWithPDFVersion() const;
    bool MustEmbedFonts() const { return pdfa != 0 || pdfx != 0 || pdfua != 0; }
    bool allowToEmbeddFiles() const { return pdfa != 100 && pdfa != 101 && pdfa != 104; }
    bool allowAssociatedFiles() const;
    bool isPDFVersionGreaterOrEqualThan(unsigned major, unsigned minor) const;
    bool allowDParts() const { return pdfvt != 0 || majorVersion > 1; }
    bool needDParts() const;
    bool needTickets() const;
    bool needXMP() const;
    bool needAnnotation() const { return ticketing == 1 || ticketing == 3 || ticketing == 6; }

    // One option of the kit with a text value in the length-prefixed form "key[n]={value} ", so
    // that blanks, braces or option words inside the value (a password, a title) stay content.
    static StringC optionText(const StringC& key, const StringC& value);

    StringC name;
    int compression = 9;
    unsigned majorVersion = 1;
    unsigned minorVersion = 7;
    bool metadata = true;
    StringC versionText;
    StringC author;
    StringC title;
    StringC subject;
    StringC keywords;
    StringC masterPassword;
    StringC userPassword;
    StringC externalEncoding;
    bool subsetting = true;
    bool subsettingGiven = false;
    PDFFontSubsetsC initialSubsets;
    bool optimize = false;
    bool linearize = false;
    bool inMemory = false;
    bool useTransparency = true;
    bool suppressOutput = false;
    bool compressXMP = true;
    bool materialReport = false;
    int rotateTo = 0; // 0 none, 1 portrait, 2 landscape, 3 left, 4 right, 5 headstand
    bool fileEmbedding = true;
    PDFPermissionsC permissions;
    PDFViewerPreferencesC viewerPreferences;
    PDFGFontEmbeddingSettingsC fontEmbedding;
    int outputType = 0;            // 0 PDF file, 1 MIME, 2 XML, 3 single-document PDF
    int loadStaticPartAsMacro = 0; // 0 automatic, 1 no, 2 yes
    int pdfa = 0;                  // 0 or 100..107
    int pdfx = 0;                  // 0 or 200..203
    int pdfvt = 0;                 // 0, 300 or 301
    int pdfua = 0;                 // 0 or 400
    int ticketing = 5;             // 0 none .. 5 highest available, 6 all
    StringC defaultRGB;
    StringC defaultCMYK;
    StringC defaultGray;
    StringC outputIntent;
    PDFColorReplacementsC colorReplacements;
};

// The master password that SYSTEMPASSWORD 1 chooses. It is a setting: the environment variable
// named below replaces the shipped default, so a site need not keep the published password.
inline constexpr const char* kSystemPasswordVariable = "BREVANTIS_SYSTEM_PASSWORD";
extern StringC SystemPasswordS;
// The system password for a configured value (null or empty: the shipped default).
StringC systemPasswordSetting(const char* configuredValue);

// The standard code that a normalised standard name ("PDFA2B") gives, 0 for none.
int PDFStandardCode(const StringC& normalisedName);
// Upper-cased without blanks, "/", ":", "\" and "-".
StringC NormalisePDFStandardName(const StringC& name);

// The COMMONSETTINGS object: its defaults, its keyword table and how each value is converted.
#include "config/CommonSettings.h"

#include <cmath>
#include <string_view>

#include "config/ConfigFailures.h"
#include "config/FieldOrValue.h"
#include "config/JobData.h"
#include "config/KeywordTable.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "statements/ScopeDocument.h"

CommonSettings GlCommonSettings;
// Kept outside CommonSettings, so CommonSettings::reset does not bring it back to its default.
bool includeDescriptionInPaperConsumption = true;

namespace {

// The report level of the TCI messages.
constexpr unsigned kTciReportLevel = 1;

// How a keyword's value is stored. The first six convert the integer reading of the value into the
// keyword's field; the others are keywords with a handling of their own.
enum class Store {
    // Negative values count as non-zero: -1 gives 1 here, but 0 under PositiveSwitch.
    Switch,         // 1 when non-zero, else 0
    PositiveSwitch, // 1 when above 0, else 0
    Count,          // the value, 0 when negative
    CountOrOne,     // the value, 1 when negative
    Integer,        // the value unchanged
    Ignored,        // accepted, nothing stored
    SwitchAndEntities,
    DeprecatedPageClasses,
    DeprecatedDpdvFrei,
    ArchiveFileSize,
    ArchiveFileType,
    ArchiveBase64,
    DocRefFields,
    SapRefFields,
    NoLongerSupported,
    MaxJoinWeight,
    DocRefHeader,
    SapRefHeader,
    IncludeDescription,
};

// Ties a keyword to the way its value is stored. Rows of the kinds Switch to Integer, and those of
// SwitchAndEntities and DeprecatedDpdvFrei, must name a field, because LineHandler::store uses the
// member pointer without testing it. For the other kinds it stays null.
struct KeywordRow
{
    // Two spellings may share one field, as TRIMMFIELDS and TRIMFIELDS do; the line that comes
    // later in the object then decides.
    std::u16string_view keyword;
    Store store;
    int32_t CommonSettings::*field = nullptr;
};

using S = CommonSettings;
// In the order in which the keywords are tested; the first match wins.
constexpr KeywordRow kKeywords[] = {
    {u"SEPARATECENTRALSIMPLEX", Store::Switch, &S::separateCentralSimplex},
    {u"SEPARATECENTRALPAGECLASSES", Store::DeprecatedPageClasses},
    {u"SEPARATECENTRALCHANNELS", Store::Switch, &S::separateCentralChannels},
    {u"SEPARATECENTRALQUALIFIERS", Store::Switch, &S::separateCentralQualifiers},
    {u"SEPARATECENTRALMAXIMUMPAGES", Store::Count, &S::separateCentralMaximumPages},
    {u"SEPARATECENTRALMAXIMUMDOCS", Store::Count, &S::separateCentralMaximumDocs},
    {u"SEPARATECENTRALINCOMPATIBLEPAPERTYPES", Store::Count, &S::separateCentralIncompatiblePaperTypes},
    {u"SEPARATEARCHIVEMAXIMUMDOCS", Store::Count, &S::separateArchiveMaximumDocs},
    {u"SEPARATEARCHIVEDOCTYPE", Store::Switch, &S::separateArchiveDocType},
    {u"SEPARATEARCHIVEFILESIZE", Store::ArchiveFileSize},
    {u"IGNOREUNDEFINEDPOSITIONS", Store::Switch, &S::ignoreUndefinedPositions},
    {u"DPDVFREI", Store::DeprecatedDpdvFrei, &S::postalService},
    {u"POSTALSERVICE", Store::Switch, &S::postalService},
    {u"DECENTRALPAGECLASSES", Store::Ignored},
    {u"TRIMMFIELDS", Store::Switch, &S::trimFields},
    {u"TRIMFIELDS", Store::Switch, &S::trimFields},
    {u"RESOLVEENTITYS", Store::SwitchAndEntities, &S::resolveEntities},
    {u"RESOLVEENTITIES", Store::SwitchAndEntities, &S::resolveEntities},
    {u"UNDEFINEALLGLOBALS", Store::Ignored},
    {u"ARCHIVEOLDJETFORM", Store::CountOrOne, &S::archiveOldJetForm},
    {u"ARCHIVESINGLEPAGES", Store::CountOrOne, &S::archiveSinglePages},
    {u"ARCHIVEDUPLEXFILLUP", Store::CountOrOne, &S::archiveDuplexFillUp},
    {u"USEJOINKEYASDOCREF", Store::Switch, &S::useJoinKeyAsDocRef},
    {u"ARCHIVEFILETYPE", Store::ArchiveFileType},
    {u"ARCHIVEBASE64", Store::ArchiveBase64},
    {u"STRICTLYCENTRALCHECK", Store::Switch, &S::strictlyCentralCheck},
    {u"ARCHIVEBACKPAGES", Store::Switch, &S::archiveBackPages},
    {u"AUTOPROTECTTABLES", Store::Switch, &S::autoProtectTables},
    {u"REMOVEEMPTYTABLES", Store::Switch, &S::removeEmptyTables},
    {u"JETFORMGROUPCOMPATIBLE", Store::Switch, &S::jetFormGroupCompatible},
    {u"ALPHANUMJOBID", Store::Switch, &S::alphaNumJobId},
    {u"SORTALLOUTPUTDOCUMENTS", Store::Switch, &S::sortAllOutputDocuments},
    {u"DUPLEXREDUCTION", Store::Ignored},
    {u"COUNTSTATICBACKPAGES", Store::Ignored},
    {u"PAGEBREAKSPACEEFFICIENCY", Store::Integer, &S::pageBreakSpaceEfficiency},
    {u"OUTFILEDOCREFFIELDS", Store::DocRefFields},
    {u"OUTFILESAPREFFIELDS", Store::SapRefFields},
    {u"DECENTRALREFFILES", Store::Integer, &S::decentralRefFiles},
    {u"ISOLATIONLEVEL", Store::NoLongerSupported},
    {u"OLDPAGECOUNTERS", Store::NoLongerSupported},
    {u"MAXJOINWEIGHT", Store::MaxJoinWeight},
    {u"OUTFILEDOCREFHEADER", Store::DocRefHeader},
    {u"OUTFILESAPREFHEADER", Store::SapRefHeader},
    {u"ALLOWINLINEENTITIES", Store::Switch, &S::resolveInlineEntities},
    {u"RESOLVEINLINEENTITIES", Store::Switch, &S::resolveInlineEntities},
    {u"INDICANTONLYFORFIRSTSPOOLINSERIES", Store::Switch, &S::indicantOnlyForFirstSpoolInSeries},
    {u"CANCELONINSERTIONMISMATCH", Store::Switch, &S::cancelOnInsertionMismatch},
    {u"INCLUDEDESCRIPTIONINPAPERCONSUMPTION", Store::IncludeDescription},
    {u"OLDENTGELTFORMATFORDOCREF", Store::PositiveSwitch, &S::oldEntgeltFormatForDocRef},
    {u"ALIGNPAPERTYPEWITHMATERIAL", Store::PositiveSwitch, &S::alignPaperTypeWithMaterial},
    {u"ALIGNINTRAYWITHMATERIAL", Store::PositiveSwitch, &S::alignInTrayWithMaterial},
};

// Keywords whose value text is upper-cased before it is read.
bool upperCasesValue(StringC const& keyword)
{
    // This applies to the text as written in the file, before it is evaluated. What a field
    // reference or Calc form yields afterwards is not upper-cased by it.
    return keyword == u"OUTFILEDOCREFFIELDS" || keyword == u"OUTFILESAPREFFIELDS" ||
           keyword == u"DECENTRALREFFILES";
}

struct ArchiveTypeRow
{
    std::u16string_view name;
    int32_t code;
};
// The names are compared as a whole with the upper-cased value, so the order of the rows does not
// matter here.
constexpr ArchiveTypeRow kArchiveTypes[] = {
    {u"METAPDF", CommonSettings::kMetaPdf},     {u"METABASE64", CommonSettings::kMetaBase64},
    {u"XMLPDF", CommonSettings::kXmlPdf},       {u"XMLBASE64", CommonSettings::kXmlBase64},
    {u"PRINTFILE", CommonSettings::kPrintFile}, {u"ARCHIVEFILE", CommonSettings::kArchiveFile},
};

struct SizeUnitRow
{
    std::u16string_view unit;
    long double factor;
};
// Tested in this order; the first unit the text contains is removed and gives the factor.
constexpr SizeUnitRow kSizeUnits[] = {
    {u"KB", 1024.0L},
    {u"MB", 1048576.0L},
    {u"GB", 1073741824.0L},
};

// Turns a size such as "1,5MB" into bytes: the comma becomes a point, MB is removed and gives the
// factor 1048576, and 1.5 times that is 1572864. A text without a unit is taken as bytes.
int64_t archiveFileSize(StringC text)
{
    text.to_upper();
    text.remove_all(u' ');
    text.remove_all(u';');
    // Lets a decimal comma be read like a decimal point.
    text.replace_all(u',', u'.');
    long double factor = 1.0L;
    for (SizeUnitRow const& row : kSizeUnits) {
        StringC const unit(row.unit);
        if (text.contains(unit)) {
            text.remove_all(unit);
            factor = row.factor;
            // One unit at most is taken out of the text, so factors are never multiplied with each
            // other.
            break;
        }
    }
    // The fraction is cut off only after the multiplication; "0.3KB" is 307.2 and becomes 307,
    // whereas cutting first would give 0.
    return static_cast<int64_t>(std::trunc(text.to_longdouble() * factor));
}

// Adds to the names already there, so repeated OUTFILEDOCREFFIELDS or OUTFILESAPREFFIELDS lines
// build one list. Empty pieces are left out, but duplicates stay.
void appendFieldNames(ListT<StringC>& names, StringC const& value)
{
    ListT<StringC> pieces;
    value.tokenizer(u',', pieces, /*skipEmpty=*/true);
    for (int i = 0; i < pieces.count(); ++i)
        names.Add(pieces[i]);
}

// One line of the object, its value already evaluated.
class LineHandler
{
  public:
    // Only references are kept, so the reader and the context must outlive the handler; in
    // Read_CommonSettings both do.
    LineHandler(LineReaderC& reader, ScopeDocument& context) : reader_(reader), context_(context) {}

    // Stores the value text first and then looks the keyword up. The text is evaluated only when
    // store asks for it through value(), integer() or GetDouble, so the value of an ignored
    // keyword is never evaluated.
    void handle(StringC const& keyword, StringC const& value_text)
    {
        StringC text = value_text;
        if (upperCasesValue(keyword))
            text.to_upper();
        // The position goes along with the text because evaluation happens later, in store.
        value_.Set(text, reader_.getPosition());
        KeywordRow const* row = findKeywordRow(kKeywords, keyword);
        if (row == nullptr)
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in CommonSettings object at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im CommonSettings-Objekt auf Zeile %2%", keyword,
                         reader_.getPosition());
        // The row is not null here, since an unknown keyword has ended the run above.
        store(*row);
    }

  private:
    // Each call goes through value_.Get again, so a case that needs the number twice keeps it in a
    // local variable.
    StringC value() { return value_.Get(context_); }
    int integer() { return value().to_int(); }

    void store(KeywordRow const& row)
    {
        CommonSettings& settings = GlCommonSettings;
        // There is no default branch: a new Store kind needs its own case, or its keywords would
        // be accepted without storing anything.
        switch (row.store) {
        case Store::Switch:
            settings.*row.field = integer() != 0 ? 1 : 0;
            return;
        case Store::PositiveSwitch:
            settings.*row.field = integer() > 0 ? 1 : 0;
            return;
        case Store::Count: {
            int const n = integer();
            // Raises a negative number to 0, so -5 is stored as 0 and 200 as 200.
            settings.*row.field = n < 0 ? 0 : n;
            return;
        }
        case Store::CountOrOne: {
            int const n = integer();
            // A negative number becomes 1 here, not 0, so -1 turns the setting on, while 0 and
            // positive numbers are stored as they are.
            settings.*row.field = n < 0 ? 1 : n;
            return;
        }
        case Store::Integer:
            settings.*row.field = integer();
            return;
        case Store::Ignored:
            return;
        case Store::SwitchAndEntities:
            settings.*row.field = integer() != 0 ? 1 : 0;
            // From the next line of this file on, and for every control file opened later.
            reader_.setResolveEntities(settings.*row.field != 0);
            return;
        // Only the message is written; the value is neither evaluated nor stored.
        case Store::DeprecatedPageClasses:
            SysLog.Error2(
                StringC(
                    u"SEPARATECENTRALPAGECLASSES is a deprecated key words, please use POSSIBLEENVELOPES"),
                StringC(u"SEPARATECENTRALPAGECLASSES ist ein veraltetes Schluesselwort. Bitte verwenden Sie "
                        u"POSSIBLEENVELOPES"),
                StringC(), StringC(), StringC(), StringC());
            return;
        case Store::DeprecatedDpdvFrei:
            // The old keyword still takes effect: it sets the same field as POSTALSERVICE, and the
            // message only points to the new name.
            settings.*row.field = integer() != 0 ? 1 : 0;
            SysLog.Error2(
                StringC(u"DPDVFREI is a deprecated key word, please use POSTALSERVICE"),
                StringC(u"DPDVFREI ist ein veraltetes Schluesselwort. Bitte verwenden Sie POSTALSERVICE"),
                StringC(), StringC(), StringC(), StringC());
            return;
        case Store::ArchiveFileSize:
            settings.separateArchiveFileSize = archiveFileSize(value());
            return;
        case Store::ArchiveFileType:
            storeArchiveFileType();
            return;
        case Store::ArchiveBase64:
            // Writes the same field as ARCHIVEFILETYPE, so the later of the two lines decides.
            // Non-zero selects kMetaBase64 and 0 selects kMetaPdf; the other archive types cannot
            // be reached this way.
            settings.archiveFileType =
                integer() != 0 ? CommonSettings::kMetaBase64 : CommonSettings::kMetaPdf;
            SysLog.Error2(
                StringC(
                    u"key word ARCHIVEBASE64 is no longer supported and will be mapped to ARCHIVEFILETYPE"),
                StringC(u"Das Schluesselwort ARCHIVEBASE64 wird nicht mehr unterstuetzt und wird auf "
                        u"ARCHIVEFILETYPE angewandt"),
                StringC(), StringC(), StringC(), StringC());
            return;
        case Store::DocRefFields:
            appendFieldNames(settings.outFileDocRefFields, value());
            return;
        case Store::SapRefFields:
            appendFieldNames(settings.outFileSapRefFields, value());
            return;
        case Store::NoLongerSupported:
            reportNoLongerSupported(row.keyword);
            return;
        case Store::MaxJoinWeight: {
            // Read as a double, because integer() would lose the fraction of a weight. Negative
            // weights become 0.
            double const grams = value_.GetDouble(context_);
            settings.maxJoinWeight = grams < 0.0 ? 0.0f : static_cast<float>(grams);
            return;
        }
        case Store::DocRefHeader:
            // Replaces an earlier header, whereas the field lists above grow. The temporary from
            // value() lives to the end of the statement, so the trimmed text can be assigned
            // straight from it.
            settings.outFileDocRefHeader = value().trim();
            return;
        case Store::SapRefHeader:
            settings.outFileSapRefHeader = value().trim();
            return;
        case Store::IncludeDescription:
            // Goes to the separate global variable, and only a value above 0 turns it on.
            includeDescriptionInPaperConsumption = integer() > 0;
            return;
        }
    }

    // Accepts the names of kArchiveTypes in any case. An empty value leaves the current type
    // alone, while an unknown name ends the run.
    void storeArchiveFileType()
    {
        StringC name = value();
        // Done after the evaluation, so a name that comes from a field reference is matched
        // without regard to case as well.
        name.to_upper();
        if (name.is_null())
            return;
        for (ArchiveTypeRow const& type : kArchiveTypes) {
            if (name.view() == type.name) {
                GlCommonSettings.archiveFileType = type.code;
                return;
            }
        }
        endConfigRun(kUnexpectedKeywordExitCode,
                     u"unexpected argument '%1%' for CommonSettings/ArchiveFileType at line %2%",
                     u"Unerwartetes Argument '%1%' fuer CommonSettings/ArchiveFileType auf Zeile %2%", name,
                     reader_.getPosition());
    }

    static void reportNoLongerSupported(std::u16string_view keyword)
    {
        // The keyword is passed as the argument, so one pair of texts serves each keyword of this
        // kind.
        SysLog.Error2NotRepeat(kTciReportLevel, StringC(u"key word %1% is no longer supported"),
                               StringC(u"Das Schluesselwort %1% wird nicht mehr unterstuetzt"),
                               StringC(keyword), StringC(), StringC(), StringC());
    }

    LineReaderC& reader_;
    ScopeDocument& context_;
    // One setting reused for every line.
    FieldOrValue value_;
};

} // namespace

void CommonSettings::reset()
{
    *this = CommonSettings();
}

// Reads the object up to its closing brace and applies each line to GlCommonSettings at once.
// Nothing is reset first, so a second object changes only the settings it names and extends the
// field name lists.
void Read_CommonSettings(LineReaderC& reader)
{
    // Values may be field references or Calc forms; the only document variables they can see are the
    // command-line variables.
    ScopeDocument context;
    // The context is filled before the first line is read, so each value is evaluated against the
    // same variables.
    for (int i = 0; i < CommandLineVars.Size(); ++i)
        context.Add(CommandLineVars[i]);
    LineHandler handler(reader, context);

    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        // Tested before the line is cut into words; only the first character matters.
        if (line[0] == u'}')
            return;
        // A value cannot hold a blank: anything after the second word is ignored.
        ListT<StringC> words;
        line.tokenizer(u' ', words, /*skipEmpty=*/true);
        StringC keyword = words[0];
        keyword.to_upper();
        // A keyword standing alone is passed on with an empty value, so "TrimFields" and
        // "TrimFields 1" both reach the handler, the second with "1".
        handler.handle(keyword, words.count() > 1 ? words[1] : StringC());
    }
    // Reached only when the input ends before a closing brace; settings from the lines read so far
    // have already been stored.
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of CommonSettings object at line %1%",
                 u"Unerwartetes Ende des CommonSettings-Objektes auf Zeile %1%", reader.getPosition());
}

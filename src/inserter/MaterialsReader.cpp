/*
 * Turns the brace-closed objects into registry entries, line by line. ReadMaterials() recognises a
 * block's keyword, lets ReadMaterialsOneKind() consume the lines up to and including the block's
 * closing brace, then fixes the values the kind dictates and registers the result;
 * ReadPaperFormats() writes each format directly. They share the reader's position, so each must
 * stop right after its own brace for its caller to go on correctly. Input that ends before the
 * brace ends the run.
 */
#include "inserter/MaterialsReader.h"

#include <cmath>
#include <memory>

#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "inserter/MaterialsAndFormatsC.h"

namespace {

constexpr int kSyntaxExitCode = -104;
constexpr int kUnexpectedEndExitCode = -105;
constexpr int kUninterpretableExitCode = -1;
constexpr int kFormatSizeExitCode = -22002;
// A paper format's sides must be longer than this, in millimetres.
constexpr float kShortestSide = 1;

struct MaterialBlock
{
    char16_t const* keyword;
    MaterialTypeE kind;
    char16_t const* name; // as the messages spell the block
};

// Keywords are in upper case because ReadMaterials() upper-cases the word before comparing.
constexpr MaterialBlock kBlocks[] = {
    {u"ENVELOPE", ENVELOPE, u"Envelope"},
    {u"SHEET", SHEET, u"Sheet"},
    {u"INSERTION", INSERTION, u"Insertion"},
    {u"SHEETINSERTION", SHEETINSERTION, u"SheetInsertion"},
};

MaterialBlock const* blockOf(StringC const& keyword)
{
    for (MaterialBlock const& block : kBlocks)
        if (keyword == block.keyword)
            return &block;
    return nullptr;
}

// Callers rely on this not returning: ReadMaterials() uses the block pointer right after its null
// check.
[[noreturn]] void endRun(int code, char16_t const* english, char16_t const* german, StringC const& a1,
                         StringC const& a2 = StringC())
{
    SysLog.Exit2(code, StringC(english), StringC(german), a1, a2, StringC(), StringC());
}

// The next line that is not empty, trimmed; false at the end of the input.
bool nextLine(LineReaderC& reader, StringC& line)
{
    while (!reader.eof()) {
        line = reader.read_line();
        // Trimming comes before the test, so a line of blanks is skipped and callers may look at
        // line[0].
        line.trim();
        if (line.is_used())
            return true;
    }
    return false;
}

// The line cut at its first blank: the part before it and the rest after it.
void splitAtFirstBlank(StringC const& line, StringC& first, StringC& rest)
{
    // Only a space cuts, so a tab would remain in the first part. "SHEET {" gives "SHEET" and "{".
    int const blank = line.find(u' ');
    if (blank < 0) {
        first = line;
        // Cleared because callers reuse the variable from line to line.
        rest = StringC();
        return;
    }
    first.substring(line, 0, blank);
    rest.substring(line, blank + 1, line.length() - blank - 1);
}

StringC firstWord(StringC const& text)
{
    ListT<StringC> words;
    text.tokenizer(u' ', words, true);
    return words.count() > 0 ? words[0] : StringC();
}

// What every configured material of a block's kind is, whatever its description said.
void settleForKind(MaterialC& material, MaterialTypeE kind)
{
    material.No = 1;
    // Insertions and sheet insertions keep the tray and the optional flag of their description.
    if (kind == ENVELOPE || kind == SHEET) {
        material.Tray = StringC();
        material.Optional = false;
    }
    if (kind == ENVELOPE)
        material.FoldType = MaterialC::DONOTFOLD;
}

} // namespace

void ReadMaterials(LineReaderC& reader)
{
    StringC line, keyword, rest;
    while (nextLine(reader, line)) {
        if (line[0] == u'}')
            return;
        splitAtFirstBlank(line, keyword, rest);
        keyword.to_upper();
        MaterialBlock const* block = blockOf(keyword);
        // The brace must stand on the keyword's line; words after it are ignored.
        if (block == nullptr || firstWord(rest) != u"{")
            endRun(kSyntaxExitCode, u"unexpected key word '%1%' in Materials object at line %2%",
                   u"Unerwartetes Schluesselwort '%1%' im Materials-Objekt auf Zeile %2%", keyword,
                   reader.getPosition());
        MaterialsC materials;
        // This consumes the block's own closing brace, so a brace met by the loop above closes the
        // whole object.
        ReadMaterialsOneKind(reader, materials, block->kind);
        MaterialsHashListC& configured = GlMaterialsFormats.materialsOf(block->kind);
        for (int i = 0; i < materials.count(); ++i) {
            // Must come after completion and before registering, as findOrCreate() takes over the
            // values as they are then.
            settleForKind(materials[i], block->kind);
            configured.findOrCreate(materials[i]);
        }
    }
    endRun(kUnexpectedEndExitCode, u"unexpected end of Materials object at line %1%",
           u"Unerwartetes Ende des Materials-Objektes auf Zeile %1%", reader.getPosition());
}

void ReadMaterialsOneKind(LineReaderC& reader, MaterialsC& materials, MaterialTypeE kind)
{
    StringC line;
    while (nextLine(reader, line)) {
        if (line[0] == u'}')
            return;
        MaterialC material;
        material.set(line);
        // A description without an id has no key to be registered or replaced by.
        if (material.MaterialID.is_null())
            endRun(kUninterpretableExitCode, u"MaterialDescription '%1%' can not be interpreted",
                   u"MaterialDescription '%1%' kann nicht interpretiert werden", line);
        material.complete(kind);
        // Replacing in place keeps the position of the first line with that id.
        int const earlier = materials.findMaterialID(material.MaterialID);
        if (earlier >= 0)
            materials[earlier] = material;
        else
            materials.Add(material);
    }
    char16_t const* name = u"";
    for (MaterialBlock const& block : kBlocks)
        if (block.kind == kind)
            name = block.name;
    endRun(kUnexpectedEndExitCode, u"unexpected end of Materials\\%2% object at line %1%",
           u"Unerwartetes Ende des Materials\\%2%-Objektes auf Zeile %1%", reader.getPosition(),
           StringC(name));
}

void ReadPaperFormats(LineReaderC& reader)
{
    StringC line, name, rest;
    while (nextLine(reader, line)) {
        if (line[0] == u'}')
            return;
        splitAtFirstBlank(line, name, rest);
        rest.trimLeading();
        // The name was cut off before, so an x in it survives. "CARD 85.6x54" gives the words 85.6
        // and 54, width first, whereas PaperFormatC takes the height first.
        rest.replace_all(u'x', u' ');
        rest.replace_all(u'X', u' ');
        ListT<StringC> words;
        rest.tokenizer(u' ', words, true);
        StringC width = words.count() > 0 ? words[0] : StringC();
        StringC height = words.count() > 1 ? words[1] : StringC();
        name.to_upper();
        width.to_upper();
        height.to_upper();
        if (name.is_null() && width.is_null() && height.is_null())
            continue;
        float const widthMm = width.convert2mm(StringC::MeasureMillimetre);
        float const heightMm = height.convert2mm(StringC::MeasureMillimetre);
        // The negated comparisons also refuse a NaN, and a side of exactly 1 mm. The check is
        // needed here because an existing format is changed below without passing through the
        // constructor's.
        if (!(widthMm > kShortestSide) || !(heightMm > kShortestSide) || !std::isfinite(widthMm) ||
            !std::isfinite(heightMm))
            endRun(kFormatSizeExitCode, u"PaperFormat '%1%' needs a valid size",
                   u"PapierFormat '%1%' benoetigt eine gueltige Groessenangabe", name);
        PaperFormatsC& formats = GlMaterialsFormats.formats;
        if (PaperFormatC* format = formats.Find(name)) {
            // Changing the format in place keeps its position in the list, which decides the name
            // a size gets.
            format->Height = heightMm;
            format->Width = widthMm;
        } else {
            formats.AddAsPointer(std::make_unique<PaperFormatC>(name, heightMm, widthMm));
        }
    }
    endRun(kUnexpectedEndExitCode, u"unexpected end of PaperFormats object at line %1%",
           u"Unerwartetes Ende des PaperFormats-Objektes auf Zeile %1%", reader.getPosition());
}

/*
 * Reads one caret-statement file as a stream of commands and turns it into Document objects, each
 * handed to ProcessInputDocument once the next job or the end of the file completes it. One
 * command is held at a time: a routine that meets a command belonging to its caller leaves it in
 * place and sets the `again` flag, and next() then delivers it a second time instead of reading
 * on. Entries are filled recursively by subPosition, while jobs and groups are handled in loops by
 * JFDataStream. The character converter lives in JFInput, so its code page carries over from file
 * to file.
 */
#include "app/JFDataStream.h"

#include <memory>
#include <string>

#include "app/InputCodePageTables.h"
#include "app/InputDispatch.h"
#include "config/CommonSettings.h"
#include "core/EventLogC.h"
#include "document/Document.h"
#include "statements/GroupsType.h"
#include "statements/JFFile.h"
#include "statements/JFStatementList.h"

JFInputC JFInput;

namespace {

constexpr int kInputFileExitCode = -4;
// Sub-positions nested deeper than this end the run: the document's XML forms could not be read
// back, and entries are filled recursively.
constexpr int kMaxPositionDepth = 1000;

bool holdsData(const Document& document)
{
    return document.Size() > 0 || document.positions.Size() > 0 || document.groups.count() > 0;
}

[[noreturn]] void endTooDeep(const StringC& fileName)
{
    SysLog.Exit2(kInputFileExitCode, StringC(u"positions nested deeper than 1000 levels in input file '%1%'"),
                 StringC(u"Positionen tiefer als 1000 Ebenen verschachtelt in der Input-Datei '%1%'"), fileName,
                 StringC(), StringC(), StringC());
}

// Makes a separate statement because the command object is overwritten by the next read. The type
// is forced to jfGlobal, so a field met directly under a job is stored as a global too.
JFStatement* globalOf(const JFStatement& command)
{
    return new JFStatement(command.name, command.value, jfGlobal);
}

// The result tells the caller how far to unwind: false means only this level was closed and the
// parent goes on reading, true means the enclosing item is over as well.
bool subPosition(JFFile& file, JFStatement& command, JFStatementList& entry, JFStatementList& document, int& again,
                 BytestringC& converter, int depth)
{
    // The item itself has depth 1 and its first sub-position depth 2, so depth 1000 is still
    // filled and depth 1001 ends the run.
    if (depth > kMaxPositionDepth)
        endTooDeep(file.fileName());
    while (!file.ended()) {
        command = file.GetNextJFCommand(converter);
        switch (command.type) {
        case jfJob:
        case jfPositionStart:
        case jfGroupStart:
        case jfGroupEnd:
            // These commands end the item but open or close something further out, so they stay in
            // `command` for the caller. A new item inside an item thus becomes its sibling, not
            // its child.
            again = 1;
            return true;
        case jfField:
            entry.AddAsPointer(new JFStatement(command.name, command.value, jfField));
            break;
        case jfGlobal:
            // Globals go to the document even when they stand deep inside nested entries.
            document.AddAsPointer(globalOf(command));
            break;
        case jfPositionEnd:
            again = 0;
            return true;
        case jfSubPositionStart: {
            JFStatementList& nested = entry.positions.AddNew(command.name);
            // True is passed up through every level: an item's end command three sub-positions
            // down closes all three and the item, without needing their own end commands.
            if (subPosition(file, command, nested, document, again, converter, depth + 1))
                return true;
            break;
        }
        case jfSubPositionEnd:
            again = 0;
            return false;
        default:
            break;
        }
    }
    // The end of the file closes all levels still open; what they have gathered so far stays in
    // the document.
    return true;
}

// The state of one caret-statement file while its jobs are read.
class JFDataStream
{
  public:
    JFDataStream(JFFile& file) : file_(file), document_(std::make_unique<Document>()) {}

    void read()
    {
        bool inJob = false;
        while (next()) {
            if (command_.type == jfJob) {
                startJob();
                inJob = true;
                continue;
            }
            // Commands before the first job belong to no document.
            if (inJob)
                handleJobCommand();
        }
        // A file without any job, or whose last job holds nothing, hands on no empty document.
        if (holdsData(*document_))
            ProcessInputDocument(*document_);
    }

  private:
    // The held command, or the next one; false when the file holds no more.
    bool next()
    {
        // Clearing the flag here makes a held command come back exactly once. It is tested before
        // the end of the file, so a command held from the very end of the input is not lost.
        if (again_ != 0) {
            again_ = 0;
            return true;
        }
        if (file_.ended())
            return false;
        command_ = file_.GetNextJFCommand(JFInput.CharConverterIJF);
        return true;
    }

    void startJob()
    {
        // The finished document must go out before the new job's variables are added, or they
        // would land in the previous job's document. A document without data is not replaced but
        // used for the new job.
        if (holdsData(*document_)) {
            ProcessInputDocument(*document_);
            document_ = std::make_unique<Document>();
        }
        // The table refers to the fields of command_ without copying them, so it is valid only
        // until the next command is read.
        const struct
        {
            const char16_t* name;
            const StringC& value;
        } texts[] = {{u"JF_JOBNAME", command_.name},
                     {u"JF_JOBPRINTER", command_.qualifier},
                     {u"JF_JOBTOKEN", command_.parameters}};
        for (const auto& text : texts)
            if (text.value.is_used())
                document_->AddVarAsGLOBAL(StringC(text.name), text.value);
    }

    void handleJobCommand()
    {
        switch (command_.type) {
        case jfField:
        case jfGlobal:
            document_->AddAsPointer(globalOf(command_));
            break;
        case jfPositionStart:
        case jfSubPositionStart:
            fillEntry(document_->positions.AddNew(command_.name));
            // An item ended by ^ENDGROUP uses the command up.
            if (again_ != 0 && command_.type == jfGroupEnd)
                again_ = 0;
            break;
        case jfGroupStart:
            readGroup();
            break;
        default:
            break;
        }
    }

    void fillEntry(JFStatementList& entry)
    {
        // again_ is passed by reference, so a command that ended the entry is picked up by the
        // following next().
        ProcessSubPosition(file_, command_, entry, *document_, again_, JFInput.CharConverterIJF);
    }

    // A group's items, up to its end command, the next group or the next job.
    void readGroup()
    {
        PositionsType& group = document_->groups.AddNew();
        group.name = command_.name;
        while (next()) {
            switch (command_.type) {
            case jfJob:
            case jfGroupStart:
                // Groups do not nest: a second group start ends this one and is held for read(),
                // which opens the next group beside it.
                again_ = 1;
                return;
            case jfGroupEnd:
                return;
            case jfPositionStart:
                fillEntry(group.AddNew(command_.name));
                break;
            default:
                break; // fields, globals, sub-positions and end commands outside an item
            }
        }
    }

    JFFile& file_;
    std::unique_ptr<Document> document_;
    JFStatement command_;
    int again_ = 0;
};

} // namespace

bool ProcessSubPosition(JFFile& file, JFStatement& command, JFStatementList& entry, JFStatementList& document,
                        int& again, BytestringC& converter)
{
    return subPosition(file, command, entry, document, again, converter, 1);
}

void setJFCodePage(const StringC& name)
{
    if (name == JFInput.CharConverterIJFLastJFCodePage)
        return;
    // The table is searched first; a name without an entry there is used directly as the code
    // page.
    const StringC tableName = CodePageNameOf(JF_CodePage_Transformation, name);
    JFInput.CharConverterIJF.setCodePage(tableName.is_used() ? tableName : name);
    JFInput.CharConverterIJFLastJFCodePage = name;
}

void ProcessJFDataFile(StringC& fileName)
{
    // The reader calls setJFCodePage when the input switches code pages. That changes the same
    // converter that next() passes along with each read.
    JFFile file(fileName, JFFile::Settings{.resolveEntities = GlCommonSettings.resolveEntities != 0,
                                           .groupsAsPositions = GlCommonSettings.jetFormGroupCompatible != 0,
                                           .resolveInlineEntities = GlCommonSettings.resolveInlineEntities != 0,
                                           .switchCodePage = &setJFCodePage});
    if (!file.is_open())
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der Input-Datei '%1%'"), fileName, StringC(), StringC(),
                     StringC());
    JFDataStream(file).read();
    JFInput.JFLineCounter += file.linesRead();
}

// The walk over an input ticket: containers are read one at a time, docs are read whole and
// processed, groups are descended into, and channels, sheets or pages outside a doc are skipped
// with one error message per run.
#include "app/XTFJob.h"

#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "outfiles/XTF_FileC.h"
#include "outfiles/XTF_FilePageCountersC.h"

namespace {

constexpr int kInputFileExitCode = -4;

// What reading the next container below a parent came to.
enum class Step {
    Processed, // a container was read and dealt with
    ParentEnded,
    InputEnded,
};

Step processNext(XTF_FileC& file, XTF_ContainerC& parent, XTF_FilePageCountersC& counters);

bool standsOnlyInsideADoc(const XTF_ContainerC& container)
{
    return container.type == XTF_ContainerC::channel || container.type == XTF_ContainerC::sheet ||
           container.type == XTF_ContainerC::page;
}

// Whether the children of the container just read are still to be read. Its empty-element tag,
// which has none, is dropped; a container read to its end tag (written with an end tag but no child)
// has none either: reading on would take the next container into it.
bool hasChildrenToRead(XTF_FileC& file)
{
    if (file.takenFromEmptyTag()) {
        file.releaseCurrentItem();
        return false;
    }
    return file.hasPendingItem();
}

// Reads the rest of a container, each child with its whole subtree, up to its end tag.
void readWhole(XTF_FileC& file, XTF_ContainerC& container)
{
    if (!hasChildrenToRead(file))
        return;
    while (true) {
        const XTF_ReadResult read = file.readContainer(/*recursive=*/true, &container);
        if (!read.container())
            return;
        // A child read from an empty-element tag leaves the tag current.
        if (file.takenFromEmptyTag())
            file.releaseCurrentItem();
    }
}

void skipMisplaced(XTF_FileC& file, XTF_ContainerC& container)
{
    SysLog.Error2NotRepeat(StringC(u"XTF hierarchy error: CHANNEL, SHEET or PAGE before DOC"),
                           StringC(u"XTF-Hierarie-Fehler: CHANNEL, SHEET oder PAGE vor DOC"), StringC(), StringC(),
                           StringC(), StringC());
    readWhole(file, container);
}

// A group (or a job below the root) is descended into up to its end tag.
void processChildren(XTF_FileC& file, XTF_ContainerC& container, XTF_FilePageCountersC& counters)
{
    if (!hasChildrenToRead(file))
        return;
    while (processNext(file, container, counters) == Step::Processed) {
    }
}

Step processNext(XTF_FileC& file, XTF_ContainerC& parent, XTF_FilePageCountersC& counters)
{
    const XTF_ReadResult read = file.readContainer(/*recursive=*/false, &parent);
    if (read.isNone())
        return Step::InputEnded;
    if (read.isEndSignal())
        return Step::ParentEnded;
    XTF_ContainerC& container = *read.container();
    if (standsOnlyInsideADoc(container)) {
        skipMisplaced(file, container);
    } else if (container.type != XTF_ContainerC::doc) {
        processChildren(file, container, counters);
    } else {
        readWhole(file, container);
        ProcessBrevantisFileAsXTFDoc(file, container, counters);
    }
    // The document is done: what was read for it goes.
    if (container.parent != nullptr)
        container.parent->containers.Flush();
    return Step::Processed;
}

} // namespace

void ProcessBrevantisXTFFile(StringC& fileName)
{
    XTF_FileC file;
    if (!FileExists(fileName))
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening XML input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der XML-Input-Datei '%1%'"), fileName, StringC(),
                     StringC(), StringC());
    StringC error;
    if (!file.openFile(fileName, error, /*forReading=*/true))
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening XML input file '%1%': '%2%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der XML-Input-Datei '%1%': '%2%'"), fileName, error,
                     StringC(), StringC());
    ConvertXTF2Brevantis(file, error);
}

bool ConvertXTF2Brevantis(XTF_FileC& file, StringC& /*error*/)
{
    XTF_FilePageCountersC counters;
    XTF_ContainerC* job = file.readContainer(/*recursive=*/false, nullptr).container();
    // A job without any container in it.
    if (job != nullptr && file.takenFromEmptyTag()) {
        file.releaseCurrentItem();
        return true;
    }
    while (FindAndProcessNextXTFDoc(file, job, counters)) {
    }
    return true;
}

bool FindAndProcessNextXTFDoc(XTF_FileC& file, XTF_ContainerC* parent, XTF_FilePageCountersC& counters)
{
    if (parent == nullptr)
        return false;
    return processNext(file, *parent, counters) != Step::InputEnded;
}

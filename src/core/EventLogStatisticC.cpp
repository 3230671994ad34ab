/*
 * Gathers the files a run wrote and sums their documents and pages, with the file name as the key
 * against double counting.
 */
#include "core/EventLogStatisticC.h"

#include "core/EventLogC.h"

EventLogStatisticC::EventLogStatisticC()
{
    startTime = EventLogC::currentTime();
}

bool EventLogStatisticC::isRegistered(const StringC& name) const
{
    // Each addFile scans the whole list for a new name, so 100 different files cost 4950
    // comparisons.
    for (int i = 0; i < files.count(); ++i)
        if (files[i].name == name)
            return true;
    return false;
}

void EventLogStatisticC::addFile(const StringC& name, const StringC& type, char16_t kind, unsigned documentCount,
                                 unsigned pageCount)
{
    // Leaving before the sums matters: 3 pages, then 5 under the same name, total 3.
    if (isRegistered(name))
        return;
    EventLogFileEntry& entry = files.AddNew();
    entry.name = name;
    entry.type = type;
    entry.kind = kind;
    documents += documentCount;
    pages += pageCount;
}

void EventLogStatisticC::setKindFilter(const StringC& letters)
{
    kindFilter = letters;
    kindFilter.to_upper();
    kindFilter.remove_all(u' ');
}

bool EventLogStatisticC::listsKind(char16_t kind) const
{
    return kindFilter.is_null() || kindFilter.contains(kind);
}

void EventLogStatisticC::reset()
{
    files.Flush();
    startTime = EventLogC::currentTime();
    documents = 0;
    pages = 0;
    // The filter goes too, so setKindFilter must be called again after a reset.
    kindFilter = StringC();
}

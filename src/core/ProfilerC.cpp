/*
 * Times named sections kept in a list: start finds or appends a section and returns its index,
 * stop adds the elapsed milliseconds to its total, and getProtocol prints the sums.
 */
#include "core/ProfilerC.h"

#include <chrono>
#include <string>

ProfilerC Profiler;

namespace {

constexpr std::int64_t millisecondsPerSecond = 1000;

StringC decimal(long long value)
{
    return StringC(std::to_string(value));
}

} // namespace

std::int64_t ProfilerC::monotonicMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int ProfilerC::find(const StringC& name) const
{
    for (int index = 0; index < count(); ++index) {
        if ((*this)[index].name == name)
            return index;
    }
    return -1;
}

int ProfilerC::start(const StringC& name)
{
    int index = find(name);
    if (index < 0) {
        AddNew().name = name;
        index = count() - 1;
    }
    ProfilerSectionC& section = (*this)[index];
    ++section.starts;
    // The clock is read last, so finding or appending the section is not counted in its time.
    section.started_at_ms = clock_();
    return index;
}

void ProfilerC::stop(int index)
{
    // An unknown name arrives here as -1 from find and is ignored.
    if (index < 0 || index >= count())
        return;
    ProfilerSectionC& section = (*this)[index];
    section.total_ms += clock_() - section.started_at_ms;
}

void ProfilerC::stop(const StringC& name)
{
    stop(find(name));
}

StringC ProfilerC::getProtocol() const
{
    StringC protocol(u'\n');
    for (int index = 0; index < count(); ++index) {
        const ProfilerSectionC& section = (*this)[index];
        protocol.append(section.name);
        protocol.append(u" Count:");
        protocol.append(decimal(section.starts));
        protocol.append(u" Time:");
        protocol.append(decimal(section.total_ms / millisecondsPerSecond));
        protocol.append(u':');
        // The remainder is not zero-padded: 2005 ms prints as 2:5, meaning 2 seconds and 5
        // milliseconds.
        protocol.append(decimal(section.total_ms % millisecondsPerSecond));
        protocol.append(u" sec\n");
    }
    return protocol;
}

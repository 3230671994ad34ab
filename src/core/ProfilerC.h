#pragma once
// Counts and times named stretches of the processing.
//
// A section is started by name and stopped by the index its start returned; the profiler adds
// up the number of starts and the milliseconds between each start and its stop. Time comes from
// a monotonic clock, so a section that runs over midnight or a month's end is measured right.
// The program-wide instance is Profiler; tests build their own with a clock of their choosing.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

// One named section: how often it was started and how long it ran in total.
struct ProfilerSectionC
{
    StringC name;
    std::int32_t starts = 0;
    std::int64_t total_ms = 0;
    std::int64_t started_at_ms = 0;
};

// Owns its sections; they live as long as the profiler.
class ProfilerC : public ListT<ProfilerSectionC>
{
  public:
    // A clock in milliseconds; only differences of its readings are used.
    using ClockFunction = std::int64_t (*)();
    static std::int64_t monotonicMilliseconds();

    explicit ProfilerC(ClockFunction clock = &monotonicMilliseconds) : clock_(clock) {}

    // Finds or appends the section of exactly this name, counts the start and notes its time.
    // Starting a running section again restarts its measurement.
    int start(const StringC& name);
    // Adds the time since the section's last start to its total; an index outside the list is
    // ignored.
    void stop(int index);
    // Stops the first section of this name; nothing when there is none.
    void stop(const StringC& name);
    // A line feed, then per section: name, " Count:" starts, " Time:" seconds ":" milliseconds
    // " sec" and a line feed.
    StringC getProtocol() const;

  private:
    int find(const StringC& name) const;

    ClockFunction clock_;
};

extern ProfilerC Profiler;

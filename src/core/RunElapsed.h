#pragma once
// The elapsed time of a run and its throughput, as the response file reports them.
//
// The time between two local DateTimeC values is taken on the absolute time line (calendar date,
// time of day and zone offset), so a run that crosses the end of a month or a change of daylight
// saving time is measured correctly.

#include <cstdint>

class DateTimeC;
class StringC;

class RunElapsed
{
public:
    RunElapsed(const DateTimeC& start, const DateTimeC& end);
    explicit RunElapsed(std::int64_t milliseconds);

    std::int64_t milliseconds() const { return milliseconds_; }
    // "HH:MM:SS"; whole days are dropped.
    StringC clockText() const;
    // The total per minute, rounded up to the next whole number.
    long long perMinute(unsigned total) const;

    // Milliseconds since 1970 of a local or UTC value.
    static std::int64_t absoluteMilliseconds(const DateTimeC& time);

private:
    std::int64_t milliseconds_;
};

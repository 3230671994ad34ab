#pragma once
// The exception deep components throw when they cannot go on: an error number and a message
// already in the run's language. The catcher logs it or ends the run with it. Thrown and caught
// by value; deliberately no base class, so that no generic handler swallows it by accident.

#include "core/StringC.h"

class EventLogExceptionC
{
public:
    // The message is the German text when the log's language is German, else the English text,
    // with "%1%" to "%4%" replaced.
    EventLogExceptionC(int number, const StringC& english, const StringC& german, const StringC& a1,
                       const StringC& a2, const StringC& a3, const StringC& a4);

    int getErrnum() const { return number_; }
    const StringC& getErrmsg() const { return message_; }

private:
    StringC message_;
    int number_;
};

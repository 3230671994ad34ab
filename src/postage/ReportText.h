#pragma once
// Values from the configuration and the statements that go into the fixed-width postage reports.
#include "core/StringC.h"

// The value as a report line may hold it: a control character would break the line or its column,
// and "~" stands for a line feed in a stored report, so the first become blanks and "~" becomes "-".
StringC reportValue(const StringC& value);

#pragma once
// A text stream of an output file that is written under a temporary name and only takes its final
// name once complete. Send-out closes such a stream by placing it.
#include <ostream>

class PlacedOutputStream : public std::ostream
{
  public:
    using std::ostream::ostream;
    // Closes the stream and moves the file to its final name; false, and nothing at the final name,
    // when a write failed or the move does not succeed.
    virtual bool place() = 0;
};

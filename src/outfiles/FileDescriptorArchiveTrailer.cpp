// The trailer of an archive meta file: the lines an archive loader reads to know the file is
// complete and how many documents it should have found. The send-out writes it into the stream the
// meta-file writer kept open, so the file takes its final name only once it ends with the trailer.
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/PlacedOutputStream.h"

namespace {

// Day, month, hour and minute are written with two digits.
std::string twoDigits(int value)
{
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

std::string trailerText(int documents, const DateTimeC& now)
{
    std::string text = "INDEXENDE\nANZAHLDOC=" + std::to_string(documents) + "\n";
    text += "TAG=" + twoDigits(now.day) + "." + twoDigits(now.month) + "." + std::to_string(now.year) + "\n";
    text += "ZEIT=" + twoDigits(now.hour) + "." + twoDigits(now.minute) + "\n";
    // Archive loaders read the file to its last byte: no line end follows the last line.
    text += "DATEIENDE";
    return text;
}

void closeStream(std::ostream& stream)
{
    if (auto* placed = dynamic_cast<PlacedOutputStream*>(&stream)) {
        placed->place();
        return;
    }
    stream.flush();
    if (auto* file = dynamic_cast<std::ofstream*>(&stream); file != nullptr && file->is_open())
        file->close();
}

} // namespace

void FileDescriptor::WriteArchiveFileTrailer()
{
    // The writer keeps the stream of every meta file it made; a file without one gets its trailer
    // appended to whatever stands under its name.
    if (!OutStream)
        OutStream = std::make_unique<std::ofstream>();
    if (auto* file = dynamic_cast<std::ofstream*>(OutStream.get()); file != nullptr && !file->is_open()) {
        file->open(LocalFileName(Directory + FileName), std::ios::out | std::ios::app | std::ios::binary);
        if (!file->is_open())
            file->setstate(std::ios::failbit);
    }
    const std::string text = trailerText(NoDocs, EventLogC::currentTime());
    OutStream->write(text.data(), static_cast<std::streamsize>(text.size()));
    closeStream(*OutStream);
}

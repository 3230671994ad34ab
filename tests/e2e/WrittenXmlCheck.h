#pragma once
// What a run wrote into a folder must parse as namespace-well-formed XML, for libxml2 and for expat:
// every XML file it created or changed, and every XMP packet of every PDF file it created or
// changed, the PDFs an XML print container carries included. A reader downstream (a mail-room
// system, an archive, a PDF viewer) rejects the whole file for one bad character, so every run is
// judged, not only the tests about XML. The XMP properties are held to one value per name and to
// the extension schemas the packet declares (ExpatXmlCheck.h). Files the test itself put into the
// folder before the run are not judged: they are noted when the check is made and left alone.
//
// Kept free of libxml2 and QPDF, since every end-to-end test includes it through E2EJob.h.
#include <sys/types.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

// A file a job keeps malformed on purpose, and why.
struct MalformedOnPurpose
{
    std::string name; // relative to the job's folder
    std::string reason;
};

class WrittenXmlCheck
{
  public:
    // Notes what `folder` (with a trailing '/') holds now.
    WrittenXmlCheck(std::string folder, std::vector<MalformedOnPurpose> exempt);

    // One line per problem of a file: the file, the line and what libxml2, expat or the property
    // check says.
    std::vector<std::string> problems() const;

    // Fails the running test with each problem.
    void expectWellFormed() const;

  private:
    struct Stamp
    {
        ino_t inode;
        off_t size;
        timespec modified;
    };
    static std::map<std::string, Stamp> filesIn(const std::string& folder);
    static bool sameStamp(const Stamp& a, const Stamp& b);
    bool exempted(const std::string& name) const;

    std::string folder_;
    std::vector<MalformedOnPurpose> exempt_;
    std::map<std::string, Stamp> before_;
};

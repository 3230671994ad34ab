// Completion reads a raw ticket back one document at a time; the final ticket must be exactly the
// one that reading the whole job, abstracting its materials and optimising it would give.
#include "TicketTesting.h"

#include <functional>

#include "outfiles/XTF_Format.h"

namespace {

using Container = XTF_ContainerC;

// Fixture that builds the reference ticket. The tests produce a ticket through OUT_XTF_FileC, one
// document at a time, and compare it with what wholeJobTicket makes of the same raw text.
class XtfCompletionTest : public TicketTest
{
  protected:
    // The final ticket of the whole-job way: read whole, job variables, materials, optimise, write.
    std::string wholeJobTicket(const std::string& raw, const XTF_VarsListC& jobVariables, bool abstract,
                               bool optimize)
    {
        auto file = readWhole(raw);
        // The raw text the test builds holds no job variables, so they are set on the root after
        // reading; the assignment replaces whatever the root had.
        file->root.varSets = jobVariables;
        // Materials come before optimising, so that the optimiser compares the shortened
        // references and not the full descriptions.
        if (abstract)
            file->abstractMaterial(file->root);
        if (optimize)
            file->root.optimize();
        StringC error;
        // Written beside the output directory, not into it, so that the check for left-over files
        // sees the ticket alone.
        const std::string path = directory_.path("whole.xtf");
        EXPECT_TRUE(file->openFile(text(path), error, /*forReading=*/false));
        // The file is read right after this without closing it: a finished write has already put
        // the ticket under its name.
        EXPECT_TRUE(file->writeContainer());
        return ScratchDirectory::read(path);
    }
};

// The reference points into the vector and is good only until the next document is added, as the
// vector may then move its elements. Finish one document before adding another.
Container& addDoc(std::vector<Container>& docs, const char16_t* name)
{
    Container& doc = docs.emplace_back();
    doc.type = Container::doc;
    doc.name.value = name;
    return doc;
}

// Adds a sheet with one page, whose range is the single number given, and returns the sheet so
// that the caller can set more attributes on it.
Container& addSheetWithPage(Container& parent, const char16_t* paperType, int duplex, int number)
{
    Container* sheet = parent.addContainer(StringC(), Container::sheet);
    sheet->attributes.paperType.value = paperType;
    sheet->attributes.duplex = duplex;
    Container* page = sheet->addContainer(StringC(), Container::page);
    page->from = page->to = number;
    return *sheet;
}

void setVar(Container& container, const char16_t* type, const char16_t* name, const StringC& value)
{
    container.varSets.setVar(StringC(type), StringC(name), value);
}

// A named way to build documents. It is a function and not a finished list because each
// combination of switches needs fresh documents, untouched by the run before.
struct Job
{
    const char* why;
    std::function<void(std::vector<Container>&)> fill;
};

TEST_F(XtfCompletionTest, OneDocumentAtATimeGivesTheTicketOfTheWholeJob)
{
    // Jobs chosen for the decisions the optimiser has to take: nothing to share, values shared by
    // all documents, values shared by some, and containers with hardly any content.
    const Job jobs[] = {
        {"no documents", [](std::vector<Container>&) {}},
        {"one document",
         [](std::vector<Container>& docs) {
             Container& doc = addDoc(docs, u"D");
             doc.href = u"a.pdf";
             setVar(doc, u"metaData", u"X", u"1");
             addSheetWithPage(*doc.addContainer(u"1", Container::channel), u"P", 1, 1);
         }},
        {"shared values of every kind move to the job",
         [](std::vector<Container>& docs) {
             // The name "even" occurs three times and "odd" twice, CLIENT and KEEP are the same in
             // all five documents, and NUMBER differs in each. The pages run from 1 to 10, as
             // document i holds 2i+1 and 2i+2.
             for (int i = 0; i < 5; ++i) {
                 Container& doc = addDoc(docs, i % 2 ? u"odd" : u"even");
                 doc.href = u"a.pdf";
                 doc.envelope.value = u"M:C4 F:C4";
                 doc.insertions.Add(StringC(u"M:FLYER N:2"));
                 setVar(doc, u"metaData", u"CLIENT", u"ACME");
                 setVar(doc, u"metaData", u"NUMBER", StringC(i, 10));
                 setVar(doc, u"archive", u"KEEP", u"1");
                 Container* channel = doc.addContainer(u"1", Container::channel);
                 addSheetWithPage(*channel, u"PLAIN", 3, 2 * i + 1);
                 addSheetWithPage(*channel, u"PLAIN", 3, 2 * i + 2).attributes.material.value = u"M:S80 F:A4";
             }
         }},
        {"ties, values held once, a variable one document lacks and one only later ones have",
         [](std::vector<Container>& docs) {
             // P and Q occur twice each and R once, so no paper leads. Further down a.pdf leads
             // b.pdf by three to two, MOST is missing from the third document and LATE from the
             // first.
             const char16_t* papers[] = {u"P", u"Q", u"Q", u"P", u"R"};
             for (int i = 0; i < 5; ++i) {
                 Container& doc = addDoc(docs, u"D");
                 doc.href = i < 3 ? u"a.pdf" : u"b.pdf";
                 if (i != 2)
                     setVar(doc, u"metaData", u"MOST", u"m");
                 if (i > 0)
                     setVar(doc, u"metaData", u"LATE", u"l");
                 setVar(doc, u"metaData", u"TIE", StringC(i % 2 ? u"x" : u"y"));
                 addSheetWithPage(doc, papers[i], i == 4 ? 0 : 2, i + 1);
             }
         }},
        {"empty documents and groups",
         [](std::vector<Container>& docs) {
             addDoc(docs, u"empty");
             Container& vars = addDoc(docs, u"vars only");
             setVar(vars, u"metaData", u"A", u"1");
             Container& grouped = addDoc(docs, u"grouped");
             Container* group = grouped.addContainer(StringC(), Container::group);
             group->href = u"c.pdf";
             addSheetWithPage(*group, u"P", 1, 1);
             addSheetWithPage(*grouped.addContainer(StringC(), Container::group), u"P", 1, 2);
         }},
    };
    XTF_VarsListC jobVariables;
    // The job has its own CLIENT, which meets the differing CLIENT of the documents in the
    // shared-values case.
    jobVariables.setVar(StringC(u"metaData"), StringC(u"CLIENT"), StringC(u"job's own"));
    for (const Job& job : jobs) {
        // Five jobs with both switches on and off make twenty tickets.
        for (const bool abstract : {false, true}) {
            for (const bool optimize : {false, true}) {
                SCOPED_TRACE(std::string(job.why) + (abstract ? ", K" : "") + (optimize ? ", O" : ""));
                std::vector<Container> docs;
                job.fill(docs);
                std::string raw = utf8(XTF_StreamedStartString());
                OUT_XTF_FileC ticket(u"T");
                ticket.abstractMaterials = abstract;
                ticket.optimizeTicket = optimize;
                ticket.root.varSets = jobVariables;
                for (Container& doc : docs) {
                    StringC written;
                    // The raw text is taken before the ticket gets the document, so nothing that
                    // writeDocument does to it can reach the reference.
                    doc.getAsXMLString(written, 1);
                    raw += utf8(written);
                    ticket.writeDocument(doc);
                }
                raw += utf8(XTF_StreamedStopString());
                ticket.complete();
                EXPECT_EQ(ScratchDirectory::read(outPath("T.xtf")), wholeJobTicket(raw, jobVariables, abstract, optimize));
                EXPECT_EQ(outEntries(), std::vector<std::string>{"T.xtf"}) << "no spool file is left";
                // The next combination uses the same name; removing the file ensures that an old
                // ticket cannot pass for a new one.
                std::filesystem::remove(outPath("T.xtf"));
            }
        }
    }
}

} // namespace

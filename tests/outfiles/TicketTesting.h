#pragma once
// Output documents and output files for the ticket and send-out tests: an output path of its own in
// the scratch directory, print files in the output-file list, and documents built selection by
// selection.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "XtfTesting.h"
#include "core/CommandOutput.h"
#include "outdoc/BVDocument.h"
#include "outfiles/OUT_XTF_FileC.h"
#include "outfiles/OUT_XTF_FilesC.h"
#include "outfiles/TicketingVarsConfigC.h"

// One page of a selection: front page (or the second side of the sheet before it), back page.
struct PageSpec
{
    bool front = true;
    bool back = false;
};

class TicketTest : public XtfTest
{
  protected:
    TicketTest()
    {
        std::filesystem::create_directory(directory_.path("out"));
        GlOutputInterface.outputPath = text(outPath());
        FileDescriptorList.InputFileName = text("/data/job.in.pdf");
        setCounter(record("41"));
    }

    std::string outPath(const std::string& name = "") const { return directory_.path("out/" + name); }
    std::vector<std::string> outEntries() const { return ScratchDirectory::entriesOf(outPath()); }

    static FileDescriptor& addFile(const std::string& name, int kind = FileDescriptor::kCentralPrintFile,
                                   const std::string& extension = ".pdf")
    {
        FileDescriptor& file = FileDescriptorList.AddNew();
        file.FileName = text(name);
        file.Extension = text(extension);
        file.FileKind = kind;
        return file;
    }

    static BVOutSelection& addSelection(BVDocument& document, FileDescriptor* file, int channel,
                                        std::initializer_list<PageSpec> pages = {PageSpec{}})
    {
        BVOutSelection& selection = document.OutSelections.AddNew();
        selection.OutputFile = file;
        selection.Channel = channel;
        for (const PageSpec& spec : pages) {
            BVDocPage& page = selection.AddNew();
            page.FrontPage = spec.front ? 1 : 0;
            if (spec.back)
                page.BackPage = u"B";
        }
        if (channel == 1)
            document.EnvelopeInfo.Channel1Sel = document.OutSelections.count() - 1;
        if (channel == 2)
            document.EnvelopeInfo.Channel2Sel = document.OutSelections.count() - 1;
        return selection;
    }

    static TicketingVarsConfigC switches(const std::string& letters)
    {
        TicketingVarsConfigC config;
        config.enabled = 1;
        for (char letter : letters) {
            switch (letter) {
            case 'M':
                config.metadata = 1;
                break;
            case 'A':
                config.archive = 1;
                break;
            case 'T':
                config.transPromo = 1;
                break;
            case 'K':
                config.abstractMaterial = 1;
                break;
            case 'O':
                config.optimized = 1;
                break;
            case 'J':
                config.join = 1;
                break;
            default:
                ADD_FAILURE() << "unknown switch " << letter;
            }
        }
        return config;
    }

    // The text with the output path shown as "OUT/".
    std::string relative(std::string text) const
    {
        const std::string path = outPath();
        for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at))
            text.replace(at, path.size(), "OUT/");
        return text;
    }

    // The doc subtree that getXTFDocument builds, as ticket text, the output path as "OUT/".
    std::string docText(OUT_XTF_FileC& ticket, BVDocument& document, const std::string& letters, int mode,
                        bool useSecondCounter = false) const
    {
        XTF_ContainerC container;
        EXPECT_TRUE(ticket.getXTFDocument(document, container, switches(letters), mode, useSecondCounter));
        return relative(ticketText(container));
    }

    // xmllint's verdict on a file: empty when it is well-formed XML, else its complaint.
    static std::string xmllintComplaint(const std::string& path)
    {
        const test_support::CommandResult xmllint =
            test_support::runCommand({"xmllint", "--noout", path}, true);
        if (xmllint.status == -1 && xmllint.output.empty())
            return "xmllint cannot be started";
        if (xmllint.status != 0 && xmllint.output.empty())
            return "xmllint failed";
        return xmllint.output;
    }

    static std::string registered()
    {
        std::string names;
        for (int i = 0; i < SysLog.statistic.files.count(); ++i) {
            const EventLogFileEntry& entry = SysLog.statistic.files[i];
            names += utf8(entry.name) + " " + utf8(entry.type) + " " + static_cast<char>(entry.kind) + "\n";
        }
        return names;
    }
};

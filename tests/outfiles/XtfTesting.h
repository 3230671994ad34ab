#pragma once
// Tickets for the XTF tests: written into the test's scratch directory, read back with XTF_FileC,
// and trees shown in their ticket text, which makes expected trees readable goldens.
#include <memory>
#include <string>

#include "OutfilesTesting.h"
#include "outfiles/XTF_ContainerC.h"
#include "outfiles/XTF_FileC.h"

// The container with its subtree as ticket text from depth 0.
inline std::string ticketText(const XTF_ContainerC& container)
{
    StringC written;
    container.getAsXMLString(written, 0);
    return utf8(written);
}

class XtfTest : public OutfilesTest
{
  protected:
    // Opens a ticket of this text for reading; the test fails when it cannot be opened.
    void open(XTF_FileC& file, const std::string& xml, const std::string& name = "ticket.xtf")
    {
        const std::string path = directory_.write(name, xml);
        StringC error;
        ASSERT_TRUE(file.openFile(text(path), error, true)) << utf8(error);
    }

    // The whole tree of a ticket text, read in one call.
    std::unique_ptr<XTF_FileC> readWhole(const std::string& xml)
    {
        auto file = std::make_unique<XTF_FileC>();
        open(*file, xml);
        file->readContainer(true, nullptr);
        return file;
    }

    // Runs `action`, which must end the run with `code` and the final message `message`.
    template <class Action> void expectRunEnds(Action&& action, int code, const std::string& message)
    {
        catcher_.expectRunEnds(std::forward<Action>(action), code, message);
    }
};

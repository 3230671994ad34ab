#pragma once
// A clean postage configuration for each test: the program-wide postage objects reset, an exit that
// throws, a log file to read back, and a scratch folder for the dpdv.ini files the tests write.
#include <gtest/gtest.h>

#include <string>

#include "config/OutputInterfaceC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "postage/Mandanten.h"
#include "postage/PostageConfiguration.h"
#include "postage/PostageState.h"

namespace postage_test {

// The shared fixture of the later postage tests.
inline std::string fixtureFolder()
{
    return std::string(BREVANTIS_TEST_DATA) + "/postage/";
}

// A mandant with nothing but its id, put in place before a read: a test of other objects needs a
// complete file without writing out a whole MANDANT object.
inline void addMandant(const char16_t* id)
{
    MandantC mandant;
    mandant.MandantID = StringC(id);
    GlMandanten.Add(mandant);
}

class PostageTest : public ::testing::Test
{
  protected:
    PostageTest() : run_(scratch_)
    {
        PostageState.reset();
        GlOutputInterface.reset();
        run_.logToFile();
    }
    ~PostageTest() override
    {
        PostageState.reset();
        GlOutputInterface.reset();
    }

    // Writes a dpdv.ini with the body and returns its name.
    std::string writeIni(const std::string& body, const std::string& name = "dpdv.ini")
    {
        return scratch_.write(name, body);
    }

    // Reads the body as a complete file: one mandant in place, and a price list unless the body has one.
    void readComplete(const std::string& body)
    {
        addMandant(u"M1");
        std::string file = body;
        if (body.find("PREISE") == std::string::npos)
            file += "PREISE INLAND {\nBRIEF Standard {\nGEWICHT 20\nENTGELT 0,95\n}\n}\n";
        Read_dpdv_ini(StringC::fromUtf8String(writeIni(file)));
    }

    // Runs the reading of the body, which must end the run with the code and the message.
    void expectEnds(const std::string& body, int code, const std::string& message)
    {
        run_.expectRunEnds([&] { readComplete(body); }, code, message);
    }

    ScratchDirectory scratch_;
    RunEndCatcher run_;
};

} // namespace postage_test

#pragma once
// Reading a block of the accounting store from a text, as the store reader hands it over: the
// opening line is read already, the block's reader takes the rest.
#include <sstream>
#include <string>

#include "PostageTesting.h"
#include "core/LineReaderC.h"

namespace postage_test {

class StoreBlockTest : public PostageTest
{
  protected:
    // Opens the text (the lines after the block's opening line) for reading.
    LineReaderC& linesOf(const std::string& text)
    {
        lines_.close();
        const std::string name = writeIni(text, "block" + std::to_string(++files_) + ".txt");
        EXPECT_TRUE(lines_.open(StringC::fromUtf8String(name), false));
        return lines_;
    }

    // The text a writer writes.
    template <class Block> static std::string written(const Block& block, const char16_t* indent = u"")
    {
        std::ostringstream out;
        block.Write(out, StringC(indent));
        return out.str();
    }

    LineReaderC lines_;
    int files_ = 0;
};

} // namespace postage_test

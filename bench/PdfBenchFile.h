#pragma once
// An output file of the bench profile (compressed, without metadata) for benchmarks that draw through
// the real kit; closed when the object goes.
#include "config/PDFProfileC.h"
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "pdfout/PDFFileC.h"
#include "statements/JFStatementList.h"

#include <string>

class BenchFile
{
  public:
    explicit BenchFile(const std::string& path) : profile_(StringC(u"BENCH"))
    {
        profile_.compression = 6;
        profile_.metadata = false;
        profile_.analyseVersion();
        file.OpenPDFFile(StringC::fromUtf8String(path), profile_, statements_, false);
    }
    ~BenchFile()
    {
        BytestringC none;
        file.ClosePDFFile(none, statements_);
    }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
    void beginPage() { file.begin_page_ext(600, 800, StringC()); }
    void endPage() { file.end_page(StringC()); }

    PDFFileC file;

  private:
    PDFProfileC profile_;
    JFStatementList statements_;
};

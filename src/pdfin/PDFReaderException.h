#pragma once
// The exception of the reader core's inner work. It never leaves the reader: each query catches
// it, records its text with code -14 and answers its failure value.
#include <stdexcept>

class PDFReaderException : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
    ~PDFReaderException() override;
};

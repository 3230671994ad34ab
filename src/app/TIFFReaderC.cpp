#include "app/TIFFReaderC.h"

TIFFReaderC::TIFFReaderC() : pages(4) {}

#pragma once
// The page drawing of the output file: the pages of the loaded designs and of imported files, each
// drawn by the page composer. Registered with the output file at start-up.
#include "pdfout/PDFDesignPages.h"

// The program-wide instance.
PDFDesignPagesI& XDesignPages();

#pragma once
// The PRODUCTIONSPLIT object of the application ini file, read into the post-processing's
// GlProductionSplit.

class LineReaderC;

void Read_ProductionSplit(LineReaderC& reader);

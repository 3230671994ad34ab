#pragma once
// Reading the postage configuration file (dpdv.ini): its objects, its global settings, its country
// lists, and the checks once the whole file has been read. The file is read once per run, on the
// first demand of any postage component; every failure ends the run.
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;
class SendungsartC;

// The line reader of the file. The driver gives it the search paths and the "-ADV" variables like
// every control-file reader.
extern LineReaderC DPDVIniFile;

// Reads the file of that name (option -IDP, already joined with the ini path) into the program-wide
// postage objects, unless a complete read happened before, and runs the checks after reading.
void Read_dpdv_ini(StringC const& fileName);

// The readers of the country-code objects and of the PREISE container.
void Read_DeutschlandLKZs(LineReaderC& reader);
void Read_EULKZs(LineReaderC& reader);
void Read_EuropaLKZs(LineReaderC& reader);
void Read_Preise(LineReaderC& reader, StringC const& name);
// Reads one product block and adds the product to its shipment type of the list.
void ReadProdukt(LineReaderC& reader, ListT<SendungsartC>& list, StringC const& shipmentType,
                 StringC const& productName);

#pragma once
// The REPORTING object of the postage configuration: whether a document that cannot be franked, or a
// shipment list that falls back to another family, ends the run, and whether the product search
// writes its trace.
class LineReaderC;

class DPDVReportingC
{
  public:
    bool AbbruchBeiFehlenderFreimachung = true;
    bool AbbruchBeiRueckstufung = true;
    bool ProduktsucheAusgeben = false;

    void read(LineReaderC& reader);
};

#pragma once
// The barcode kit's lifetime: started once before the first encoding and stopped at exit. One
// program-wide object, KVBarcodeInit, defined by the program's start-up.
class KVBarcodeInitC
{
  public:
    KVBarcodeInitC();
    ~KVBarcodeInitC();
    KVBarcodeInitC(const KVBarcodeInitC&) = delete;
    KVBarcodeInitC& operator=(const KVBarcodeInitC&) = delete;
};

extern KVBarcodeInitC KVBarcodeInit;

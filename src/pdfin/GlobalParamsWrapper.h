#pragma once
// The PDF-parsing kit's global parameter object for the whole process.
//
// The kit reads its settings (text output encoding, font and CMap look-up) from one global object
// that must exist before the first document is opened. The one instance the reader uses (made by
// ensureGlobalParams when the first reader is) creates it without a configuration file, sets the text output encoding to
// UTF-8 (every text the reader hands out relies on that) and installs the capture of the kit's
// error reports; it deletes the object at program exit. A process that made the kit's object
// before keeps its own and only gets the encoding and the capture.
class GlobalParamsWrapper
{
  public:
    GlobalParamsWrapper();
    ~GlobalParamsWrapper();
    GlobalParamsWrapper(const GlobalParamsWrapper&) = delete;
    GlobalParamsWrapper& operator=(const GlobalParamsWrapper&) = delete;

  private:
    bool created_here_ = false;
};

// Makes the one instance the reader uses on first call. It is made when the first reader is, not
// at program start: making it looks up the system's fonts, which a run that reads no PDF input
// should not pay for.
void ensureGlobalParams();

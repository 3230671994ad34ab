#pragma once
// The date leaves. A date leaf holds a date and writes it as the standard wants it: its element
// with one child ("udt:DateString", "udt:DateTimeString" or "qdt:DateTimeString" by kind) carrying
// format "102" and the date as CCYYMMDD. It reads its date through its text form, an element of its
// own that keeps the text as given with the code of the format it is written in (0 free form, 2
// DDMMYY, 3 MMDDYY, 101 YYMMDD, 102 CCYYMMDD). A path ending at the date leaf reads a free-form date
// and reports a text that is no date; a path through the text form sets text or format and keeps
// the previous date silently when the text cannot be read. The mandatory date leaf reads dotted and
// ISO 8601 dates and writes date and time in ISO 8601 as its own text.
#include "core/DateTimeC.h"
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_DateTimeStringC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_DateTimeStringC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    // The component FORMAT behind the text form sets the format code without registering.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Text and format code as given, unchecked.
    void set(const StringC& text, int format);
    // The date the text denotes under the format code; -5669 when it denotes none or the code is
    // unknown. Fixed-length forms are read by position without checking digits or ranges.
    DateTimeC getValue() const;
    const StringC& getText() const { return text_; }
    int getFormat() const { return format_; }

    bool isUsed() override { return text_.is_used(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void init() { flush(); }
    void decrease(unsigned int n) override;

  private:
    [[noreturn]] void contentDoesNotMatch() const;

    StringC text_;
    int format_ = 102;
};

class ZUGFeRD_DateTimeTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    // 0: "udt:DateString"; 1: "udt:DateTimeString"; 2 (and any other): "qdt:DateTimeString".
    enum Type : int { DateString = 0, DateTimeString = 1, QualifiedDateTimeString = 2 };

    ZUGFeRD_DateTimeTypeC(IZUGFeRD_Document* document, Type kind)
        : ZUGFeRD_BasicObjectC(document), textForm_(document), kind_(kind)
    {
    }

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    void set(const DateTimeC& date) { date_ = date; }
    // The text form takes text and code, then the date is read from it (-5669 keeps the old date).
    void set(const StringC& text, int format);
    const DateTimeC& getValue() const { return date_; }
    ZUGFeRD_DateTimeStringC& getTextForm() { return textForm_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, bool mandatory);

    StringC ExpectedSubElementName() const;
    StringC ExpectedFirstURLName() const;
    StringC AlternativeSubElementName() const;

    bool isUsed() override { return date_.isUsed(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void init() { flush(); }
    void decrease(unsigned int n) override;

  private:
    DateTimeC date_;
    ZUGFeRD_DateTimeStringC textForm_;
    Type kind_;
};

class ZUGFeRD_DateMandatoryDateTimeTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_DateMandatoryDateTimeTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document)
    {
    }

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // A dotted or ISO 8601 date; -5669 only when the leaf then holds no date at all.
    void set(const StringC& text);
    const DateTimeC& getValue() const { return date_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return date_.isUsed(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { date_.flush(); }
    void decrease(unsigned int n) override;

  private:
    DateTimeC date_;
};

/*
 * Reads dates from free, fixed-length, dotted or ISO texts and writes them to XML. The date leaf
 * passes text and format code to its text form, asks that for the date and keeps the result as its
 * own copy, from which alone the XML is made. Text form and date can therefore differ after a
 * failed reading. The mandatory date leaf has no text form and reads straight into its date.
 */
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"

#include "einvoice/core/EInvoiceXmlText.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"
#include "einvoice/types/IdentifierTextForm.h"

namespace {

// The format written whatever code the text form was given: CCYYMMDD.
constexpr const char16_t* kWrittenFormat = u"102";

// Checks no bounds: the caller has to make sure that the text reaches to position + length.
int numberAt(const StringC& text, int position, int length)
{
    return StringC(text.wc_str() + position, text.wc_str() + position + length).to_int();
}

struct FixedForm
{
    int code;
    // The text must have exactly this length, which also keeps the positions below inside it.
    int length;
    int dayAt, monthAt, yearAt, yearDigits; // positions in the text; two-digit years are 20YY
};

// The fixed-length forms, read by position.
constexpr FixedForm kFixedForms[] = {
    {.code = 2, .length = 6, .dayAt = 0, .monthAt = 2, .yearAt = 4, .yearDigits = 2},
    {.code = 3, .length = 6, .dayAt = 2, .monthAt = 0, .yearAt = 4, .yearDigits = 2},
    {.code = 101, .length = 6, .dayAt = 4, .monthAt = 2, .yearAt = 0, .yearDigits = 2},
    {.code = 102, .length = 8, .dayAt = 6, .monthAt = 4, .yearAt = 0, .yearDigits = 4},
};

const FixedForm* fixedFormOf(int code)
{
    // Code 0, the free form, has no row here, so getValue deals with it before asking.
    for (const FixedForm& form : kFixedForms) {
        if (form.code == code)
            return &form;
    }
    return nullptr;
}

} // namespace

// --- the text form --------------------------------------------------------------------------------

int ZUGFeRD_DateTimeStringC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                                 const StringC& name, int index)
{
    auto takeFormat = [this](const StringC& component, const ListT<StringC>& given) {
        if (component != u"FORMAT")
            return false;
        // Changes the code only; the text stays and is read under the new code at the next
        // getValue.
        if (given.count() > 0)
            format_ = given[0].to_int();
        return true;
    };
    // One value alone sets code 0, free form, and not the 102 of a fresh or flushed leaf. A FORMAT
    // given before the text is thereby overwritten, so it has to follow the text or come with it
    // as second value.
    return setAsLeafWithComponents(
        path, values, parentPath, name, index, u"DateTimeString", takeFormat,
        [this](const ListT<StringC>& given) { set(given[0], given.count() > 1 ? given[1].to_int() : 0); });
}

void ZUGFeRD_DateTimeStringC::set(const StringC& text, int format)
{
    text_ = text;
    format_ = format;
}

DateTimeC ZUGFeRD_DateTimeStringC::getValue() const
{
    DateTimeC date;
    // No text is no error: the caller gets a date without content, whatever the format code.
    if (text_.is_null())
        return date;
    if (format_ == 0) {
        if (!date.setDate(text_))
            contentDoesNotMatch();
        return date;
    }
    const FixedForm* form = fixedFormOf(format_);
    if (form == nullptr)
        throw ZUGFeRD_ExceptionC(EInvoiceError::DateFormatUnsupported, StringC(format_, 10), getPath());
    // Has to precede the reads by position. contentDoesNotMatch does not return, so a text of
    // another length never gets to them.
    if (text_.length() != form->length)
        contentDoesNotMatch();
    date.day = numberAt(text_, form->dayAt, 2);
    date.month = numberAt(text_, form->monthAt, 2);
    // Code 101 with '240315' gives year 24 + 2000 = 2024, month 3 and day 15; code 2 reads the
    // same date from '150324'. Four-digit years are taken as they are.
    date.year = numberAt(text_, form->yearAt, form->yearDigits) + (form->yearDigits == 2 ? 2000 : 0);
    date.completeDate();
    return date;
}

void ZUGFeRD_DateTimeStringC::contentDoesNotMatch() const
{
    throw ZUGFeRD_ExceptionC(EInvoiceError::DateContentMismatch, StringC(format_, 10), text_, getPath());
}

void ZUGFeRD_DateTimeStringC::flush()
{
    text_.flush();
    format_ = 102;
}

void ZUGFeRD_DateTimeStringC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

// --- the date leaf --------------------------------------------------------------------------------

int ZUGFeRD_DateTimeTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                               const StringC& name, int index)
{
    fixPath(parentPath, u"DateTimeType", name, index);
    if (path.count() > 1) {
        const ZUGFeRD_URLC& component = path[1];
        // A number behind the leaf is no component name, so the whole path goes to the registry,
        // and the date here is not touched.
        if (component.nameUpper.is_number())
            return redirectToRegistry(path, values);
        if (component.nameUpper != ExpectedFirstURLName())
            refuseComponent(component);
        const int result = textForm_.set(path.surplus(), values, getPath(), AlternativeSubElementName(), -1);
        // FORMAT may arrive while there is still no text. Reading then would replace the date with
        // an empty one.
        if (textForm_.isUsed()) {
            try {
                date_ = textForm_.getValue();
            } catch (const ZUGFeRD_ExceptionC&) {
                // A text given through the text form is taken as it is; a date it does not denote
                // leaves the previous date in place without an error.
            }
        }
        return result;
    }
    // Registers before reading, the reverse of the plain number leaf: a text that is no date
    // leaves the leaf registered and its error is still reported.
    const int id = registerOnce();
    if (values.count() > 0)
        set(values[0], 0);
    return id;
}

void ZUGFeRD_DateTimeTypeC::set(const StringC& text, int format)
{
    // The text form keeps the new text even if the next line throws; the date is then still the
    // old one. A null text does not throw and replaces the date with an empty one.
    textForm_.set(text, format);
    date_ = textForm_.getValue();
}

StringC ZUGFeRD_DateTimeTypeC::ExpectedSubElementName() const
{
    // Gives the name of the child element in the XML, with the prefix that ExpectedFirstURLName
    // and AlternativeSubElementName leave out.
    switch (kind_) {
    case DateString:
        return StringC(u"udt:DateString");
    case DateTimeString:
        return StringC(u"udt:DateTimeString");
    default:
        return StringC(u"qdt:DateTimeString");
    }
}

StringC ZUGFeRD_DateTimeTypeC::ExpectedFirstURLName() const
{
    // In capitals because set compares it with the upper-case name of the path component.
    return StringC(kind_ == DateString ? u"DATESTRING" : u"DATETIMESTRING");
}

StringC ZUGFeRD_DateTimeTypeC::AlternativeSubElementName() const
{
    return StringC(kind_ == DateString ? u"DateString" : u"DateTimeString");
}

void ZUGFeRD_DateTimeTypeC::flush()
{
    // Both have to go. If the text stayed, a later FORMAT component would read it again and bring
    // the old date back.
    date_.flush();
    textForm_.flush();
}

void ZUGFeRD_DateTimeTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_DateTimeTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, bool mandatory)
{
    if (!mandatory && !isUsed())
        return nullptr;
    XML_Bit* node = ZUGFeRD_AppendElement(parent, elementName, StringC());
    DateTimeC date = date_;
    // Made from the date and not from the text as given: '150324' under code 2 is written as
    // '20240315', which matches the fixed format 102 below. A mandatory leaf without a date gets
    // the child and its format attribute with empty text.
    const StringC text =
        isUsed() ? date.getISO(/*date=*/true, /*time=*/false, /*zone=*/false, /*separators=*/false)
                 : StringC();
    XML_Bit* child = ZUGFeRD_AppendElement(*node, ExpectedSubElementName(), text);
    ZUGFeRD_AddAttribute(*child, u"format", StringC(kWrittenFormat));
    return node;
}

// --- the mandatory date leaf ----------------------------------------------------------------------

int ZUGFeRD_DateMandatoryDateTimeTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                            StringC parentPath, const StringC& name, int index)
{
    // The first function takes no component at all, so this leaf can only be set by a path that
    // ends at it.
    return setAsLeafWithComponents(
        path, values, parentPath, name, index, u"DateMandatoryDateTimeType",
        [](const StringC&, const ListT<StringC>&) { return false; },
        [this](const ListT<StringC>& given) { set(given[0]); });
}

void ZUGFeRD_DateMandatoryDateTimeTypeC::set(const StringC& text)
{
    const StringC trimmed = ZUGFeRD_Trimmed(text);
    // What the reading reports is not looked at: a leaf that holds a date keeps what it holds, with
    // the parts read before a failing part already in it.
    if (trimmed.contains(u'.'))
        (void)date_.setDate(trimmed);
    else
        (void)date_.setISO(trimmed);
    // The error carries the text as it was given, not the trimmed one that was read.
    if (!date_.isUsed())
        throw ZUGFeRD_ExceptionC(EInvoiceError::DateIsoMismatch, text, getPath());
}

void ZUGFeRD_DateMandatoryDateTimeTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_DateMandatoryDateTimeTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                      IZUGFeRD_Document*, bool mandatory)
{
    if (!mandatory && !isUsed())
        return nullptr;
    // Unlike the date leaf, this writes the time too, uses separators, and puts the text directly
    // into the element without child or format attribute.
    return ZUGFeRD_AppendElement(
        parent, elementName, date_.getISO(/*date=*/true, /*time=*/true, /*zone=*/false, /*separators=*/true));
}

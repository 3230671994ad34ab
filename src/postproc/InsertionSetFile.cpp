// The insertion-set file: the tray store kept from one run to the next in the ini path.
//
// The file is editable, so reading is lenient about unknown and repeated elements but refuses what
// would make the run misbehave later: external entities and production days without a valid date.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "core/BytestringC.h"
#include "core/XML_File.h"
#include "postproc/InsertionSetFileLock.h"
#include "postproc/InsertionTraySets.h"

namespace {

XML_Bit* appendElement(XML_Bit& parent, char16_t const* name, StringC const& text = StringC())
{
    return parent.children.AddAsPointer(new XML_Bit(name, text));
}

StringC decimal(int value)
{
    return StringC(value, 10);
}

StringC isoDate(DateTimeC const& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", date.year, date.month, date.day);
    return StringC::fromUtf8String(text);
}

bool named(XML_Bit const& child, char16_t const* name)
{
    return child.kind == XML_KindElement && child.name == StringC(name);
}

[[noreturn]] void parseError(StringC const& fileName, StringC const& message)
{
    throw INSS_ExceptionC(-5772, u"XML parsing error in file '%1%': '%2%'",
                          u"Fehler beim Parsen der XML-Datei '%1%': '%2%'", fileName, message, StringC(),
                          StringC());
}

// A DOCTYPE naming an outside file would make the parser reach beyond the store's own bytes.
bool namesExternalEntities(BytestringC const& xml)
{
    std::string const bytes(xml.c_str(), static_cast<size_t>(xml.length()));
    size_t const doctype = bytes.find("<!DOCTYPE");
    if (doctype == std::string::npos)
        return false;
    size_t const end = bytes.find('>', doctype);
    std::string const head =
        bytes.substr(doctype, end == std::string::npos ? std::string::npos : end - doctype);
    return head.find("SYSTEM") != std::string::npos || head.find("PUBLIC") != std::string::npos ||
           bytes.find("<!ENTITY") != std::string::npos;
}

// Whether `name` is a symbolic link and the file its links lead to (`location`) does not exist.
bool isLinkToNothing(char const* name, std::string const& location)
{
    struct stat status = {};
    return ::lstat(name, &status) == 0 && S_ISLNK(status.st_mode) &&
           ::lstat(location.c_str(), &status) != 0 && errno == ENOENT;
}

bool isValidDay(DateTimeC const& date)
{
    return date.day >= 1 && date.month >= 1 && date.year >= 1400 && date.year <= 9999;
}

} // namespace

XML_Bit* INSS_MaterialTrayC::toXMLBit(XML_Bit& parent) const
{
    XML_Bit* element = appendElement(parent, u"MaterialTray");
    appendElement(*element, u"Material", Material.toString());
    appendElement(*element, u"Tray", decimal(Tray));
    appendElement(*element, u"Counter", decimal(Counter));
    return element;
}

void INSS_MaterialTrayC::set(XML_Bit& element)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (named(child, u"Material"))
            Material.set(child.text);
        else if (named(child, u"Tray"))
            Tray = child.text.to_int();
        else if (named(child, u"Counter"))
            Counter = child.text.to_int();
    }
}

XML_Bit* INSS_MaterialTraySetC::toXMLBit(XML_Bit& parent) const
{
    XML_Bit* element = appendElement(parent, u"MaterialTraySet");
    appendElement(*element, u"Counter", decimal(Counter));
    for (int t = 0; t < trays.count(); ++t)
        trays[t].toXMLBit(*element);
    return element;
}

void INSS_MaterialTraySetC::set(XML_Bit& element)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (named(child, u"Counter"))
            Counter = child.text.to_int();
        else if (named(child, u"MaterialTray"))
            trays.AddNew().set(child);
    }
}

XML_Bit* INSS_MaterialTrayProductionDayC::toXMLBit(XML_Bit& parent) const
{
    XML_Bit* element = appendElement(parent, u"MaterialTrayProductionDay");
    appendElement(*element, u"ProductionType", ProductionType);
    appendElement(*element, u"ProductionDay", isoDate(ProductionDay));
    for (int s = 0; s < sets.count(); ++s)
        sets[s].toXMLBit(*element);
    return element;
}

void INSS_MaterialTrayProductionDayC::set(XML_Bit& element)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (named(child, u"ProductionType")) {
            ProductionType = child.text;
        } else if (named(child, u"ProductionDay")) {
            ProductionDay = DateTimeC();
            ProductionDay.setISO(child.text);
        } else if (named(child, u"MaterialTraySet")) {
            sets.AddNew().set(child);
        }
    }
}

XML_Bit* INSS_MaterialTrayProductionDaySetC::toXMLBit(XML_Bit& parent) const
{
    XML_Bit* element = appendElement(parent, u"MaterialTrayProductionDaySet");
    appendElement(*element, u"LastJobQualifierID", decimal(JobQualifierIDs.LastJobQualifierID));
    for (int d = 0; d < days.count(); ++d)
        days[d].toXMLBit(*element);
    return element;
}

void INSS_MaterialTrayProductionDaySetC::set(XML_Bit& element)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (named(child, u"LastJobQualifierID")) {
            JobQualifierIDs.LastJobQualifierID = child.text.to_int();
        } else if (named(child, u"MaterialTrayProductionDay")) {
            INSS_MaterialTrayProductionDayC& day = days.AddNew();
            day.set(child);
            // Ageing compares whole dates; a day without one would end the run there with no hint
            // of the file or the element at fault.
            if (!isValidDay(day.ProductionDay)) {
                StringC text;
                for (int k = 0; k < child.children.count(); ++k)
                    if (named(child.children[k], u"ProductionDay"))
                        text = child.children[k].text;
                parseError(FileName, StringC(u"invalid ProductionDay '") + text + StringC(u"'"));
            }
        }
    }
}

StringC INSS_MaterialTrayProductionDaySetC::toXMLString() const
{
    XML_File document;
    document.standalone = true;
    toXMLBit(document);
    return document.to_String();
}

int INSS_MaterialTrayProductionDaySetC::setFromXMLString(BytestringC const& xml)
{
    days.Flush();
    JobQualifierIDs.LastJobQualifierID = -1;
    if (namesExternalEntities(xml))
        throw INSS_ExceptionC(
            -5772, u"XML parsing error in file '%1%': 'external entities are not allowed'",
            u"Fehler beim Parsen der XML-Datei '%1%': 'externe Entitaeten sind nicht erlaubt'", FileName,
            StringC(), StringC(), StringC());
    XML_File document;
    StringC error;
    if (document.readString(xml, error) != 1)
        parseError(FileName, error);
    document.KillPI(true);
    for (int i = 0; i < document.children.count(); ++i)
        if (named(document.children[i], u"MaterialTrayProductionDaySet"))
            set(document.children[i]);
    return 1;
}

int INSS_MaterialTrayProductionDaySetC::readFile(StringC const& fileName)
{
    FileName = fileName;
    // A file missing behind its link (the first run of folders sharing one file) starts anew, as a
    // file missing at its name does; it is made behind the link.
    const std::string location = InsertionSetFileLocation(fileName);
    if (isLinkToNothing(BytestringC(fileName).c_str(), location))
        return 1;
    std::ifstream in(location, std::ios::binary);
    if (!in)
        throw INSS_ExceptionC(-5771, u"Error while opening XML file '%1%'",
                              u"Fehler beim Oeffenen des XML Files '%1%'", fileName, StringC(), StringC(),
                              StringC());
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return setFromXMLString(BytestringC(bytes.data(), static_cast<int>(bytes.size())));
}

int INSS_MaterialTrayProductionDaySetC::writeFile(StringC const& fileName)
{
    FileName = fileName;
    std::string const text = "\xEF\xBB\xBF" + toXMLString().toStdUtf8String();
    // Written beside the old file and renamed over it only when complete and synced: a full disk
    // must not leave a truncated store, from which the next run would reuse tray numbers and job
    // ids, nor a power loss an older one.
    if (!RewriteInsertionSetFile(fileName, text))
        throw INSS_ExceptionC(-5771, u"Error while creating XML file '%1%'",
                              u"Fehler beim Anlegen des XML Files '%1%'", fileName, StringC(), StringC(),
                              StringC());
    return 1;
}

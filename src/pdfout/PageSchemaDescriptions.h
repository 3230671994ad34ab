#pragma once
// The schemas of the page packets (page ticketing, page archive index) described once, in the
// document's packet, instead of in every page's packet. PDF/A-2 and PDF/A-3 look a property up
// in the packet that holds it and in the document's packet, and a file of no archive standard
// asks for no description at all; PDF/A-1 looks only in the packet that holds the property, so
// there every page packet keeps its own description. Either way a data name is written under one
// property name in every packet of the file, so the property names of the page schemas are kept
// here too, for the whole file.
#include "core/PageControlNames.h"
#include "core/StringC.h"
#include "pdfout/RDFElementC.h"

// The page ticket's own property names (kvPage), those the program writes itself: "duplex",
// "frontpage", "docstart", "docstop", "insertion" and a number …. A ticket holds back a data name
// that is one of them; one that is written as one of them gets another name.
bool IsPageTicketName(StringC const& name);
// The page archive packet's own property names (kvArc): "DOARCHIVE", "DOCREF" and "EMBEDDED_FILE".
// The packet marks its own fields; an archive index entry of one of these names is written under
// another.
bool IsPageArchiveName(StringC const& name);

class PageSchemaDescriptions
{
  public:
    // Whether a file of this archive standard (the profile's PDF/A code, 0 for none) may describe
    // the page schemas in its document packet: any but PDF/A-1.
    static bool allowedFor(int pdfa);

    // Takes the fields' properties into the description of the element's schema. False when a
    // property of the same name is already described with another value type or description:
    // the page then describes its schema in its own packet.
    bool take(RDFElementC& element, RDFFieldList const& fields);
    // The value description of fields taken, under the property names the description declares.
    StringC valuesOf(RDFElementC& element, RDFFieldList const& fields);
    // The document packet with the descriptions taken: inside its extension schema container
    // when it has one (a packet holds one such container), else in a container of their own.
    StringC describedIn(StringC const& document_packet);
    bool empty() const { return page_.Size() == 0 && archive_.Size() == 0; }
    // The property names of the element's schema in this file.
    RDFPropertyNames& namesOf(RDFElementC const& element);
    RDFPropertyNames& pageNames() { return page_names_; }
    RDFPropertyNames& archiveNames() { return archive_names_; }
    // Forgets the descriptions and the names.
    void clear();

  private:
    RDFFieldList& propertiesOf(RDFElementC const& element);

    RDFFieldList page_;    // kvPage
    RDFFieldList archive_; // kvArc
    // The tickets write their names in lower case; the page-stream input reads them back.
    RDFPropertyNames page_names_{IsPageTicketName, true, RDFPropertyNames::OwnFields::ByName,
                                 IsPageControlName};
    // The archive packet takes the data's names as they come and marks its own fields.
    RDFPropertyNames archive_names_{IsPageArchiveName, false, RDFPropertyNames::OwnFields::Marked};
};

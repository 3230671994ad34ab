#pragma once
// What the statement actions hand back to the script: reports (a text with its name, the id of what
// it belongs to and its shipment type), the result of one action on a statement or consolidation,
// and the lists of them; and the small functions the statement code shares: the statement-id shape,
// the date test, column padding and the identifier of an order document.
#include "core/ListT.h"
#include "core/StringC.h"

class dp_ProtokollC
{
  public:
    dp_ProtokollC() = default;
    // In the order text, name, id, shipment type.
    dp_ProtokollC(const StringC& protokoll, const StringC& typ, const StringC& id, const StringC& sendungsart)
        : Protokoll(protokoll), Sendungsart(sendungsart), Typ(typ), ID(id)
    {
    }

    void flush();

    StringC Protokoll;   // line feeds as line breaks
    StringC Sendungsart; // "BRIEFPOST", "BRIEFPOSTINTERNATIONAL", "DIALOGPOST", a plan's type or empty
    StringC Typ;         // the report's name, e.g. "ENTGELTABRECHNUNG"
    StringC ID;          // a statement's EAID, a plan's id or a consolidation request's id
};

// Owns its reports.
class dp_ProtokolleC : public ListT<dp_ProtokollC>
{
  public:
    // Whether the list holds a report of the same id, name and shipment type, or one with the same
    // text: the script files each report once.
    bool istBekannt(const dp_ProtokollC& report) const;
};

// The result of an action for one statement or one consolidation.
class dp_dvEntgeltAbrechnungProtokolle
{
  public:
    int Status = 0; // 0 OFFEN, 1 ABGERECHNET, 2 STORNIERT; set by the list operation only
    bool OK = false;
    bool XMLFaehig = false;
    StringC EAID; // the statement's EAID, or a consolidation's KAID
    StringC Meldung;
    StringC Kennzeichen; // base name of the report file
    dp_ProtokolleC Protokolle;
    StringC XMLKennzeichen; // base name of the order-XML file
    StringC XML;
};

// Owns its results, in the order they were made.
class dp_dvEntgeltAbrechnungenProtokolle : public ListT<dp_dvEntgeltAbrechnungProtokolle>
{
};

// Whether the text has the shape of a statement id ("1234567890-1001-7"): longer than 16
// characters, with "-" at the positions 10 and 15 (counted from 0).
bool isEAID(StringC const& text);

// Whether the text reads as a calendar date of the years 1000 to 9999 ("31.12.1999", "01.01.24",
// ISO dates). The day is not checked against the month's length.
bool isDate(StringC const& text);

// The text padded with `fill` to `width` characters: side 0 in front, side 1 behind. A longer text
// is returned whole.
StringC FillText(StringC text, int width, char16_t fill, int side);

// The identifier of an order document of the customer and number, from the event log's clock:
// "AM_", the customer (the configured communication customer when there is one), the date, the
// time to the millisecond and the number of four or more digits, the communication customer's
// documents naming the customer before the number ("..._1234567890#0007").
StringC Bilde_XMLKennzeichen(StringC const& customerNo, int number);

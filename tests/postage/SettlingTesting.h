/*
 * Prepares global state for tests that settle statements and clears part of it afterwards. The
 * fixture's constructor swaps the clock, empties the order settings and the statements, and then
 * fills the mandants, inducers and price lists. A test first calls statement(), which puts a
 * statement into the global set, and then passes the returned reference to plan() and price(),
 * which attach their entries to it. The free functions above the fixture only build values and
 * touch no global state.
 */
#pragma once
// A small configured world for settling statements: one mandant, one inducer, a domestic and a
// foreign price list, a fixed clock, and makers of statements of every family with their plans.
#include <string>

#include "PostageTesting.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Mandanten.h"
#include "postage/OrderSettings.h"
#include "postage/Preise.h"

namespace settling_test {

// Matches the signature the event log expects of a clock. The day is the induction day that
// statement() sets, one day after its processing day.
inline DateTimeC fixedNow()
{
    DateTimeC now;
    now.year = 2024;
    now.month = 5;
    now.day = 24;
    now.hour = 8;
    now.minute = 9;
    now.second = 10;
    return now;
}

// Fills the five basic fields only. Anything else, such as the payer's telephone number, is set on
// the result.
inline DPDVAdresseC address(const char16_t* company, const char16_t* street, const char16_t* number,
                            const char16_t* zip, const char16_t* city)
{
    DPDVAdresseC a;
    a.Firma = StringC(company);
    a.Strasse = StringC(street);
    a.Nummer = StringC(number);
    a.PLZ = StringC(zip);
    a.Ort = StringC(city);
    return a;
}

// Sets no size, weight or InfoPost data; those fields keep the defaults of Produkt.
inline Produkt product(const char16_t* name, const char16_t* price, int code)
{
    Produkt p;
    p.Name = StringC(name);
    p.Entgelt = DecimalFloat(StringC(price));
    p.ProduktCode = code;
    return p;
}

// A division of shipment numbers first to last in the routing region or postcode.
inline EinteilungC division(int key, int first, int last)
{
    EinteilungC d;
    d.Einteilung = key;
    d.Von = first;
    d.Bis = last;
    return d;
}

class SettlingTest : public postage_test::PostageTest
{
  protected:
    SettlingTest()
    {
        // The setter returns the clock it replaces. It must be kept, since the destructor has to
        // put it back.
        previousClock_ = EventLogC::setClockFunction(&fixedNow);
        OrderSettings.reset();
        GlEntgeltabrechnungen.reset();

        MandantC m;
        m.MandantID = StringC(u"M1");
        m.EDI_NR = StringC(u"EDI42");
        // The three customer numbers differ only in the last digit, so a mix-up of payer, sender
        // and optimiser shows in the output.
        m.KundenNrZahler = StringC(u"5012345678");
        m.KundenNrAbsender = StringC(u"5012345679");
        m.KundenNrOptimierer = StringC(u"5012345670");
        m.KundenID = StringC(u"K77");
        m.KundeIst = MandantC::kRolePayer;
        m.KundenName = StringC(u"Zahl AG, Hauptstr. 1, 53113 Bonn");
        m.ZahlerAdresse = address(u"Zahl AG", u"Hauptstr.", u"1", u"53113", u"Bonn");
        m.ZahlerAdresse.Telefon = StringC(u"0228 123");
        m.AbsenderAdresse = address(u"Send GmbH", u"Nebenweg", u"2", u"50667", u"Koeln");
        m.OptimiererAdresse = address(u"Opti KG", u"Ring", u"3", u"40210", u"Duesseldorf");
        GlMandanten.Add(m);

        DPDVEinliefererC e;
        e.ID = StringC(u"E1");
        e.KundenNummer = StringC(u"5099999999");
        e.ProduktionsstaetteDPAG = StringC(u"PS01");
        e.Adresse = address(u"Druck GmbH", u"Werkstr.", u"9", u"44135", u"Dortmund");
        e.Einlieferstelle = address(u"BZ Dortmund", u"Postweg", u"1", u"44137", u"Dortmund");
        // The list receives a heap object. The fixture keeps no pointer to it and does not delete
        // it, here or in the calls below.
        GlEinliefererList.AddAsPointer(new DPDVEinliefererC(e));

        SendungsartC& brief = Preise::findOrAppend(GlPreise.Inland, StringC(u"BRIEF"));
        brief.Produkte.AddAsPointer(new Produkt(product(u"STANDARD", u"0.85", 101)));
        brief.Produkte.AddAsPointer(new Produkt(product(u"KOMPAKT", u"1.00", 102)));
        SendungsartC& infobrief = Preise::findOrAppend(GlPreise.Inland, StringC(u"INFOBRIEF"));
        infobrief.Produkte.AddAsPointer(new Produkt(product(u"STANDARD", u"0.50", 301)));
        SendungsartC& karte = Preise::findOrAppend(GlPreise.Ausland, StringC(u"POSTKARTE"));
        Produkt eu = product(u"POSTKARTE EU", u"0.95", 501);
        // The flags are set before the product is copied into the list; a later change to the
        // local variable would not reach the list.
        eu.EU = true;
        eu.Luft = false;
        karte.Produkte.AddAsPointer(new Produkt(eu));
        SendungsartC& auslandBrief = Preise::findOrAppend(GlPreise.Ausland, StringC(u"BRIEF"));
        Produkt welt = product(u"STANDARD WELT", u"1.10", 502);
        auslandBrief.Produkte.AddAsPointer(new Produkt(welt));
    }
    ~SettlingTest() override
    {
        // Clears the statements and settings that the test left in the globals, so the next one
        // does not see them.
        GlEntgeltabrechnungen.reset();
        OrderSettings.reset();
        EventLogC::setClockFunction(previousClock_);
    }

    // A statement of the mandant and inducer, appended to the real set.
    Entgeltabrechnung& statement(int number, int inland, int infoPost)
    {
        auto* s = new Entgeltabrechnung;
        s->Nummer = number;
        s->Inland = inland;
        s->InfoPost = infoPost;
        s->Mandant = StringC(u"M1");
        s->Einlieferer = StringC(u"E1");
        s->VerfahrensNr = StringC(u"01");
        // The same number as the mandant's payer, so statement and mandant agree.
        s->KundenNr = StringC(u"5012345678");
        s->DVBearbeitungstag = StringC(u"23.05.2024");
        s->Einlieferungstag = StringC(u"24.05.2024");
        s->ProduktionsstaetteDPAG = StringC(u"PS01");
        // The id ends in the statement number: number 7 gives 5012345678-1001-7, so different
        // numbers give different ids.
        s->EAID = StringC(u"5012345678-1001-") + StringC(number, 10);
        // The reference is to the entry in the global set, so later changes by the test reach the
        // statement that gets settled.
        return *GlEntgeltabrechnungen.AddAsPointer(s);
    }

    // Type, name and code are taken as given and not checked against the price lists, so a test
    // can also plan a product that has no price there.
    static Versandplan& plan(Entgeltabrechnung& s, const char16_t* type, const char16_t* productName,
                             int code)
    {
        auto* p = new Versandplan;
        p->Sendungsart = StringC(type);
        p->Produkt = StringC(productName);
        p->ProduktCode = code;
        return *s.Versandplaene.AddAsPointer(p);
    }

    // A price booked in the statement for the pair.
    static void price(Entgeltabrechnung& s, const char16_t* type, const char16_t* productName,
                      const char16_t* amount, bool vat = false)
    {
        // The amount is independent of the price lists, so a test can book a price that differs
        // from the configured one.
        auto* p = new AbrechnungsPreis;
        p->Sendungsart = StringC(type);
        p->Produkt = StringC(productName);
        p->Entgelt = DecimalFloat(StringC(amount));
        p->MwSt = vat;
        s.Preise.AddAsPointer(p);
    }

    // Holds the clock in use before the test, from the constructor until the destructor restores
    // it.
    EventLogC::ClockFunction previousClock_ = nullptr;
};

} // namespace settling_test

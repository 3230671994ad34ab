/*
 * Looks up consolidators in the program-wide list `GlKonsolVertragspartner` by their id and checks
 * whether one has the data it needs. `GetKonsolidierer` turns an id into name and address by way
 * of `FindKonsolidierer`, whose -1 must be tested before it is used as an index.
 */
#include "postage/KonsolVertragspartnerC.h"

#include "core/EventLogC.h"

KonsolVertragspartnerC GlKonsolVertragspartner;

bool KonsolidiererC::isOK() const
{
    // Every test runs, so that one reading shows every gap.
    bool ok = true;
    if (Name.is_null()) {
        SysLog.Error(StringC(u"Name ist nicht gesetzt"), StringC(), StringC(), StringC(), StringC());
        ok = false;
    }
    if (!Adresse.isOK()) {
        SysLog.Error(StringC(u"Addresse des Konsolidierers '%1%' ist nicht gueltig "), Name, StringC(),
                     StringC(), StringC());
        ok = false;
    }
    if (KundenNr.is_null()) {
        SysLog.Error(StringC(u"KundenNr (EKP) ist nicht gesetzt"), StringC(), StringC(), StringC(),
                     StringC());
        ok = false;
    }
    return ok;
}

int KonsolVertragspartnerC::FindKonsolidierer(const StringC& id) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].KonsolidiererID == id)
            return i;
    return -1;
}

StringC GetKonsolidierer(const StringC& consolidatorID, StringC& name)
{
    // Cleared before the search, so that an unknown id leaves no old name behind. `name` must
    // therefore not be the same string as `consolidatorID`.
    name = StringC();
    const int index = GlKonsolVertragspartner.FindKonsolidierer(consolidatorID);
    if (index < 0)
        return StringC();
    const KonsolidiererC& consolidator = GlKonsolVertragspartner[index];
    name = consolidator.Name;
    return consolidator.Adresse.asString(true);
}

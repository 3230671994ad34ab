#include "postage/KonsolVertragspartnerC.h"

KonsolVertragspartnerC GlKonsolVertragspartner;

int KonsolVertragspartnerC::FindKonsolidierer(const StringC& id) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].KonsolidiererID == id)
            return i;
    return -1;
}

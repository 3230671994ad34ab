/*
 * Grants a postage protocol to the first job number claiming its type and id, searching the
 * register before adding an entry.
 */
#include "outfiles/ProtokollVorkommenListC.h"

ProtokollVorkommenListC ProtokollVorkommenList;

bool ProtokollVorkommenListC::setProtocolForSpezificJobID(StringC const& protocol, StringC const& type,
                                                          StringC const& id, StringC const& jobID)
{
    if (!protocol.is_used())
        return false;
    for (int i = 0; i < count(); ++i) {
        const ProtokollVorkommenC& entry = (*this)[i];
        // The text is not compared, so the first one recorded stays.
        if (entry.Type == type && entry.ID == id)
            return entry.JobID == jobID;
    }
    ProtokollVorkommenC& entry = AddNew();
    entry.Protocol = protocol;
    entry.Type = type;
    entry.ID = id;
    entry.JobID = jobID;
    return true;
}

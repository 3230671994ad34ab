#include "postage/ProductAssignment.h"

#include "postage/LKZs.h"
#include "postage/PostageState.h"
#include "postage/SendungsInfo.h"

namespace {

constexpr char16_t kLuft[] = u"LUFT";
constexpr char16_t kLand[] = u"LAND";
constexpr char16_t kAirMail[] = u"Luftpost par avion";

// A national family type sets its flag and text; a foreign one may go as a letter.
void familyType(dp_SendungsInfo& info, dp_SendungsFreimachungsInfo& result, int& flag, char16_t const* text,
                bool foreignAsLetter)
{
    if (result.Inland) {
        flag = 1;
        result.InfoText = StringC(text);
    } else if (foreignAsLetter) {
        info.Sendungsart = StringC(u"BRIEF");
    }
}

} // namespace

void applyDialogPostSuccession(dp_SendungsInfo& info)
{
    if (info.Sendungsart == StringC(u"INFOPOST") &&
        info.Einlieferungstag.view().find(u".2015") == std::u16string_view::npos)
        info.Sendungsart = StringC(u"DIALOGPOST");
}

void classifyCountry(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result)
{
    if (info.LKZ.is_null() || GlDeutschlandLKZs.holds(info.LKZ)) {
        result.Inland = 1;
        return;
    }
    result.Inland = 0;
    if (GlEULKZs.holds(info.LKZ)) {
        result.EU = 1;
        result.Europa = 0;
    }
    if (GlEuropaLKZs.holds(info.LKZ)) {
        result.Europa = 1;
        result.EU = 0;
    }
}

void applyEffectiveShipmentType(dp_SendungsInfo& info, dp_SendungsFreimachungsInfo& result)
{
    info.Sendungsart.to_upper();
    if (info.Sendungsart == StringC(u"INFOBRIEF"))
        familyType(info, result, result.InfoBrief, u"Infobrief",
                   PostageState.GlInfoBriefConfig.AuslandsBriefMoeglich != 0);
    if (info.Sendungsart == StringC(u"INFOPOST"))
        familyType(info, result, result.InfoPost, u"Infopost",
                   PostageState.GlInfoPostConfig.AuslandsBriefMoeglich != 0);
    if (info.Sendungsart == StringC(u"DIALOGPOST"))
        familyType(info, result, result.DialogPost, u"Dialogpost",
                   PostageState.GlDialogPostConfig.AuslandsBriefMoeglich != 0);
    result.Sendungsart = info.Sendungsart;
}

bool applyTransportRoute(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result)
{
    bool const byAir = info.TransportWeg == StringC(kLuft);
    bool const byLand = info.TransportWeg == StringC(kLand);
    bool const air = byAir || (!byLand && PostageState.GlAuslandBriefConfig.Luftweg != 0);
    if (result.Inland)
        return air;
    if (result.Europa || result.EU) {
        result.InfoText = StringC(kAirMail);
        return air;
    }
    // Beyond Europe the letter carries its route.
    result.Transportvermerk = StringC(air ? kLuft : kLand);
    if (air)
        result.InfoText = StringC(kAirMail);
    return air;
}

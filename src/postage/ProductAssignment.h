#pragma once
// The steps of the product assignment that decide what the product search is asked for: the
// shipment type InfoPost became after 2015, the country class, the effective shipment type and the
// transport route.
class dp_SendungsInfo;
class dp_SendungsFreimachungsInfo;

// INFOPOST posted after 2015 is priced as DIALOGPOST.
void applyDialogPostSuccession(dp_SendungsInfo& info);
// National, or foreign in the EU or in Europe; a code in both lists counts as Europe.
void classifyCountry(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result);
// Upper-cases the type and sets the family flags and info text of a national InfoBrief, InfoPost
// or DialogPost; a foreign one goes as "BRIEF" when its family allows it. Sets the result's type.
void applyEffectiveShipmentType(dp_SendungsInfo& info, dp_SendungsFreimachungsInfo& result);
// The air flag the product search is told, with the transport mark and info text of the route.
bool applyTransportRoute(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result);

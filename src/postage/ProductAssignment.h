#pragma once
// The steps of the product assignment that decide what the product search is asked for: the
// shipment type InfoPost became after 2015, the country class, the effective shipment type and the
// transport route.
class dp_SendungsInfo;
class dp_SendungsFreimachungsInfo;
class MandantC;
class Produkt;

// INFOPOST posted after 2015 is priced as DIALOGPOST.
void applyDialogPostSuccession(dp_SendungsInfo& info);
// National, or foreign in the EU or in Europe; a code in both lists counts as Europe.
void classifyCountry(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result);
// Upper-cases the type and sets the family flags and info text of a national InfoBrief, InfoPost
// or DialogPost; a foreign one goes as "BRIEF" when its family allows it. Sets the result's type.
void applyEffectiveShipmentType(dp_SendungsInfo& info, dp_SendungsFreimachungsInfo& result);
// The air flag of the shipment's route: its own "LUFT" or "LAND", else the foreign letters' default.
bool transportByAir(dp_SendungsInfo const& info);
// The air flag the product search is told, with the transport mark and info text of the route.
bool applyTransportRoute(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result);

// The mandant's inducer for the kind of shipment (DialogPost, national or foreign letters) sets
// the result's inducer, production site and posting postcode; an inducer the configuration does not
// define ends the run (-8013).
void assignInducer(MandantC const& mandant, dp_SendungsFreimachungsInfo& result);
// For a consolidated shipment: the contract (BZE with a routing region, else BZA), its codes and
// the inducer of the consolidator's reference that serves the product; none serving leaves the
// shipment without consolidator data. An unknown consolidator (-8012), a product without the
// contract's code (-8015) or an unknown inducer of the reference (-8013) ends the run.
void assignConsolidator(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result,
                        Produkt const& product);

#pragma once
// The letter consolidation of a run: the letters whose mandant has a consolidator for their routing
// region and product are gathered into consolidation quantities, the consolidator production's
// optimiser decides which consolidator takes each quantity, quantities above the consolidator's
// maximum are split into parts, and the letters are written region by region with their
// consolidation data: consolidator, inducer region, software-consolidator file id, consolidation
// shipment number, quantity number, rank in their region, discount rate and effort.
class ParkedLettersI;
class dp_SendungsVersandListe;

// Consolidates the run's domestic letters (postage kind 1) of the list; the letters a consolidator
// takes are written (postage kind 10), all others stay with the letter collection and the letter pass.
void BriefPostKonsolidierung(dp_SendungsVersandListe& list, ParkedLettersI& letters);

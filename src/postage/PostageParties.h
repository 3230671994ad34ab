#pragma once
// The readers of the parties of the postage configuration: mandants, inducers, consolidators with
// their inducer references, and letter collectors. Each takes the line reader after the object's
// opening line and the object's name, reads up to the closing line, checks the object and appends it
// to its program-wide list; every failure ends the run.
#include "core/StringC.h"

class LineReaderC;
class EinliefererVerweis;
class EinliefererVerweisListe;

void Read_Mandant(LineReaderC& reader, const StringC& id);
void Read_Einlieferer(LineReaderC& reader, const StringC& id);
void Read_Konsolidierer(LineReaderC& reader, const StringC& id);
void Read_EinliefererVerweisListe(LineReaderC& reader, EinliefererVerweisListe& references);
void Read_EinliefererVerweis(LineReaderC& reader, const StringC& name, EinliefererVerweis& reference);
void Read_BriefPostSammler(LineReaderC& reader, const StringC& id);

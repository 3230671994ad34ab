#pragma once
// FileSeriesCounter: the totals of one file series, the print files one logical output file was
// split into together with their channel-2 partners. Header, trailer and indicant documents print
// them; the list of these counters lives only while those documents are built.
#include "inserter/MaterialC.h"

class FileSeriesCounter
{
  public:
    int NoChannel1PagesInSeries = 0;
    int NoChannel1SheetsInSeries = 0;
    int NoChannel2PagesInSeries = 0;
    int NoChannel2SheetsInSeries = 0;
    int NoChannel1PagesInSeriesFill = 0;
    int NoChannel1SheetsInSeriesFill = 0;
    int NoChannel2PagesInSeriesFill = 0;
    int NoChannel2SheetsInSeriesFill = 0;
    int NoDocsInSeries = 0;
    int SeriesIndex = -1; // list index of the series' first file
    int NoChannel1FilesInSeries = 0;
    int NoChannel2FilesInSeries = 0;
    MaterialsC EnvelopeMaterials;
    // Sheets of the series' files and of their channel-2 files; insertions of the series' files.
    MaterialTypsC LetterMaterials;
};

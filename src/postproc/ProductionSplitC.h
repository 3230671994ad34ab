#pragma once
// Whether and how the post-processing splits a job's parked documents into production parts by
// their insertion sets. One program-wide object, GlProductionSplit, filled from the application
// ini file at start-up and read afterwards.

class ProductionSplitC
{
  public:
    // The insertion machines the split plans for have between two and ten stations.
    static constexpr int kMinInsertionStations = 2;
    static constexpr int kMaxInsertionStations = 10;

    // Every field back to its default. For tests.
    void reset() { *this = ProductionSplitC(); }

    bool enabled = false;
    int goalOfDocsPerSplit = 30000; // documents one production part aims at; at least 0
    int maxInsertionStations = 4;
};

extern ProductionSplitC GlProductionSplit;

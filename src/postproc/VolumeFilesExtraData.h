#pragma once
// The variables an output channel hands to the volume files of its output file: the volume file, the
// archive volume file, the doc-ref file and the SAP-ref file, one statement list each.
#include "statements/JFStatementList.h"

class VolumeFilesExtraData
{
  public:
    JFStatementList VolumeFile;
    JFStatementList ArchiveVolumeFile;
    JFStatementList DocRefFile;
    JFStatementList SAPRefFile;
};

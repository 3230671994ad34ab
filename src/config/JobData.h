#pragma once
// The program-wide statement lists of the run: the job-level values behind the "$job" scope, filled
// only by assignments with that prefix, and the "-ADV" variables of the command line (name=value).
// Both live from static initialisation to exit; tests empty them with FlushAll().
#include "statements/JFStatementList.h"

extern JFStatementList JobData;
extern JFStatementList CommandLineVars;

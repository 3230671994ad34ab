/*
 * Holds the single definitions of two statement lists shared program-wide.
 */
#include "app/JobData.h"

JFStatementList JobData;
JFStatementList CommandLineVars;

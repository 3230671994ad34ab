/*
 * Holds the one definition of each list the header declares.
 */
#include "config/JobData.h"

JFStatementList JobData;
JFStatementList CommandLineVars;

#pragma once
// The Calc functions DPDVFREI and DPDV_RECHNUNG, wired to the postage facade `dpf`, the -VOL switch
// and the run's postage configuration file.
void registerCalcPostage();

#pragma once
// The Calc function ADDRESS: an address block from its seventeen parts through the SAP address
// builder, with the RDI settings read on its first use.

// Registers its row in the Calc function table. Called once at start-up.
void registerCalcAddressFunction();

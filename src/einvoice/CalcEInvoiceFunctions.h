#pragma once
// The Calc functions of the e-invoice: ZUGFERDSET, ZUGFERDGETXML (alias ZUGFERDGETASXML),
// ZUGFERDWRITEXMLFILE, ZUGFERDVERSION, ZUGFERDSETERROR, ZUGFERDSETLOCALE, ZUGFERDVALIDATEEXT and
// ZUGFERDGETVALIDATIONREPORT, the Calc side of ElectronicInvoiceMaker.

// Registers the eight rows in the Calc function table. Called once at start-up.
void registerCalcEInvoiceFunctions();

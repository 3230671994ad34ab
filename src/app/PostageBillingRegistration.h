#pragma once
// The billing that the header and trailer data of output files ask for, wired to the statement
// actions of the postage statements.
void registerPostageBilling();

#pragma once
// The franking service the post-processor reaches through `dpf`: the postage simulation of a letter
// before output, the pricing of letter lists and the franking of a letter at output, and the statement
// actions of the Calc function DPDVFREI.

// Installs the service in `dpf`; the postage configuration file it reads is the run's "-IDP" file.
void registerFrankingService();

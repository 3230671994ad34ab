#pragma once
// The posting receipt ("EINLIEFERUNGSBELEG") of a statement: the fixed-width text that goes with the
// statement when it is settled. Building it the first time settles the statement (the text is kept
// in the statement, which becomes ABGERECHNET); every later request gets the kept text back.
//
// The operations are members of Entgeltabrechnung (declared there); this header holds what the
// receipts of the other families share with the letter receipts: the header and the column rules.
#include "core/StringC.h"

class DecimalFloat;
class DPDVEinliefererC;
class Entgeltabrechnung;
class MandantC;

namespace posting_receipt {

// Which receipt a header is for: the domestic forms carry the EDI number, the foreign one does not,
// and the title line belongs to the letter receipts only.
enum class Form { DomesticLetters, ForeignLetters, InfoPost };

// The receipt header up to and including the place of induction. The InfoPost receipt names its
// shipment type in a title of its own, given as `infoPostTitle` (without line feed).
StringC header(const Entgeltabrechnung& statement, const MandantC& mandant, const DPDVEinliefererC& inducer,
               Form form, const StringC& infoPostTitle = StringC());
// The receipt number: the statement number with at least four digits.
StringC receiptNumber(int statementNumber);
// 80 "_" and a line feed; 53 blanks, 27 "_" and a line feed.
StringC rule();
StringC shortRule();
// The lines that close every receipt: the amounts are net, VAT is on the invoice.
StringC closingLines();

// The mandant and inducer of the statement; a missing one ends the run. The foreign receipt's
// message differs from the others by a blank, which log scanners match.
const MandantC& mandantOf(const Entgeltabrechnung& statement);
const DPDVEinliefererC& inducerOf(const Entgeltabrechnung& statement, Form form);

// The stored-report rule. Returns true and sets `text` when the statement holds a receipt already.
bool storedReceipt(const Entgeltabrechnung& statement, int storedSwitch, StringC& text);
// Keeps a freshly built receipt in the statement and settles it; returns the receipt. A "~" from a
// value becomes "-": the stored form uses "~" for line feeds.
StringC settle(Entgeltabrechnung& statement, StringC receipt);

} // namespace posting_receipt

// Where the postage configuration file is when a receipt is asked for before anything read it; set
// by the driver once the options are known.
using PostageIniNameSource = StringC (*)();
void setPostageIniNameSource(PostageIniNameSource source);
// The configuration file name of that source; empty when none is set.
StringC PostageIniName();

// The posting receipt's entry, its header and the rules every receipt form shares.
#include "postage/PostingReceipt.h"

#include "core/EventLogC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Mandanten.h"
#include "postage/OrderSettings.h"
#include "postage/PostageConfiguration.h"
#include "postage/Preise.h"
#include "postage/StatementResults.h"

// Picks, frames and settles the posting receipt of a statement. The entry member at the end loads
// the configuration when no prices are held, then chooses the form from Inland and InfoPost. A
// letter builder first asks storedReceipt for a kept text, then resolves mandant and inducer, sets
// header, rules and closing lines around its own lines, and passes the result to settle last.
// Mandants, inducers and prices come from program-wide lists, and settling changes both the
// statement and the changed mark of the statement list.
OrderSettingsC OrderSettings;

namespace {

constexpr int kMandantMissingExitCode = -8006;
constexpr int kInducerMissingExitCode = -8013;

// Null until the driver sets it; both readers test it first, so a request without a source simply
// loads nothing.
PostageIniNameSource postageIniNameSource = nullptr;

StringC customerNumberLine(const char16_t* label, const StringC& number, bool withSuffix,
                           const StringC& suffix)
{
    StringC line(label);
    line.append(number);
    if (withSuffix)
        line.append(suffix);
    line.append(u'\n');
    return line;
}

} // namespace

void setPostageIniNameSource(PostageIniNameSource source)
{
    postageIniNameSource = source;
}

StringC PostageIniName()
{
    return postageIniNameSource != nullptr ? postageIniNameSource() : StringC();
}

namespace posting_receipt {

const MandantC& mandantOf(const Entgeltabrechnung& statement)
{
    // The result refers to the entry in the global list and is no copy. The index is usable below
    // only because Exit ends the run for a negative one.
    const int index = GlMandanten.FindMandat(statement.Mandant);
    if (index < 0)
        SysLog.Exit(
            kMandantMissingExitCode,
            StringC(u"DPDV-Fehler: Konnte den Mandanten fuer die Abrechnung nicht finden: Achtung es fehlt "
                    u"damit mindestens eine Rechnung."),
            StringC(), StringC(), StringC(), StringC());
    return GlMandanten[index];
}

const DPDVEinliefererC& inducerOf(const Entgeltabrechnung& statement, Form form)
{
    const int index = GlEinliefererList.find(statement.Einlieferer);
    if (index < 0)
        SysLog.Exit(
            kInducerMissingExitCode,
            StringC(form == Form::ForeignLetters
                        ? u"DPDV-Freimachung: Der Einlieferer  '%1%' aus der Entgeltabrechnung wurde nicht "
                          u"definiert."
                        : u"DPDV-Freimachung: Der Einlieferer '%1%' aus der Entgeltabrechnung wurde nicht "
                          u"definiert."),
            statement.Einlieferer, StringC(), StringC(), StringC());
    return GlEinliefererList[index];
}

StringC receiptNumber(int statementNumber)
{
    // The last argument 0 puts the fill characters in front: 37 becomes "0037", while 12345 is
    // already wider and keeps its five digits.
    return FillText(StringC(statementNumber, 10), 4, u'0', 0);
}

StringC rule()
{
    StringC line(u'_', 80);
    line.append(u'\n');
    return line;
}

StringC shortRule()
{
    StringC line(u' ', 53);
    line.append(StringC(u'_', 27));
    line.append(u'\n');
    return line;
}

StringC closingLines()
{
    return StringC(u"* UMSATZSTEUERPFLICHTIGES PRODUKT\n\n"
                   u"AUF DIESEM BELEG WERDEN AUSSCHLIESSLICH NETTO ENTGELTE UND BETRAEGE DARGESTELLT.\n"
                   u"DIE AUSWEISUNG DER UST ERFOLGT AUF DER RECHNUNG.\n");
}

StringC header(const Entgeltabrechnung& statement, const MandantC& mandant, const DPDVEinliefererC& inducer,
               Form form, const StringC& infoPostTitle)
{
    const bool foreign = form == Form::ForeignLetters;
    // The suffix carries the procedure number behind " 50" for foreign letters and " 10" for the
    // other forms, followed by the customer id. It is built once and goes to at most one of the
    // four number lines below.
    StringC suffix(foreign ? u" 50" : u" 10");
    suffix.append(statement.VerfahrensNr).append(u"    KUNDEN-ID: ").append(mandant.KundenID);

    StringC text;
    if (!foreign) {
        if (mandant.EDI_NR.is_used())
            text.append(u"EDI-NR.: ").append(mandant.EDI_NR);
        // Written even when there is no EDI number, so the lines below keep their position in the
        // domestic forms.
        text.append(u"\n\n");
    }
    // KundeIst selects the number line that gets the suffix: 0 the sender, 1 the inducer, 2 the
    // optimiser, 3 the payer. With another value no line gets it.
    const int role = mandant.KundeIst;
    text.append(customerNumberLine(u"KUNDENNUMMER DEBITOR.: ", mandant.KundenNrZahler, role == 3, suffix));
    text.append(u'\n');
    text.append(customerNumberLine(u"KUNDENNUMMER ABS.:     ", mandant.KundenNrAbsender, role == 0, suffix));
    text.append(customerNumberLine(u"KUNDENNUMMER EINL.:    ", inducer.KundenNummer, role == 1, suffix));
    text.append(
        customerNumberLine(u"KUNDENNUMMER OPTIM.:   ", mandant.KundenNrOptimierer, role == 2, suffix));
    text.append(u'\n');
    text.append(u"DEBITOR.: ").append(mandant.ZahlerAdresse.asString(true)).append(u'\n');
    if (mandant.ZahlerAdresse.Telefon.is_used())
        text.append(u"TELEFON: ").append(mandant.ZahlerAdresse.Telefon).append(u'\n');
    text.append(u'\n');
    text.append(u"ABS.:     ").append(mandant.AbsenderAdresse.asString(true)).append(u'\n');
    text.append(u"EINL.:    ").append(inducer.Adresse.asString(true)).append(u'\n');
    text.append(u"OPTIM.:   ").append(mandant.OptimiererAdresse.asString(true)).append(u"\n\n");
    if (form != Form::InfoPost)
        text.append(u"EINLIEFERUNGSBELEG BRIEFPOST NR. ")
            .append(receiptNumber(statement.Nummer))
            .append(u'\n');
    else
        text.append(infoPostTitle).append(u'\n');
    if (statement.Buchungstext.is_used())
        text.append(u"BUCHUNGSTEXT: ").append(statement.Buchungstext);
    // Stands outside the condition: it ends the booking text line, or leaves a blank line when
    // there is no booking text.
    text.append(u'\n');
    text.append(u"PROGRAMM: ").append(OrderSettings.GLProgrammVersionVom).append(u"\n\n");
    text.append(u"DV-BEARBEITUNGSTAG:  ").append(statement.DVBearbeitungstag).append(u'\n');
    text.append(u"EINLIEFERUNGSSTAG:   ").append(statement.Einlieferungstag).append(u"\n\n");
    text.append(u"EINLIEFERUNGSSTELLE: ").append(inducer.Einlieferstelle.asString(true)).append(u'\n');
    return text;
}

bool storedReceipt(const Entgeltabrechnung& statement, int storedSwitch, StringC& text)
{
    if (!statement.Protokoll.is_used())
        return false;
    // With a switch of 0 the result is still true but the text is empty, so the caller returns an
    // empty receipt and neither rebuilds nor settles again. Other values give the kept text with
    // its line feeds restored.
    text = StringC();
    if (storedSwitch != 0) {
        text = statement.Protokoll;
        text.replace_all(u'~', u'\n');
    }
    return true;
}

StringC settle(Entgeltabrechnung& statement, StringC receipt)
{
    // The order of the two replacements matters. "A~B" plus a line feed is returned as "A-B" plus
    // a line feed and stored as "A-B~"; storedReceipt turns that back into exactly the returned
    // text. Swapped, the marks standing for line feeds would become "-" too.
    receipt.replace_all(u'~', u'-');
    StringC stored = receipt;
    stored.replace_all(u'\n', u'~');
    statement.Protokoll = stored;
    statement.Status = Entgeltabrechnung::ABGERECHNET;
    GlEntgeltabrechnungen.Geaendert = true;
    return receipt;
}

} // namespace posting_receipt

StringC Entgeltabrechnung::EndgeltabrechungProtokoll(int storedSwitch)
{
    // Loads the configuration only while both price lists are empty, and before the form is
    // chosen, because the builders walk these lists to find their products.
    if (GlPreise.isEmpty() && postageIniNameSource)
        Read_dpdv_ini(postageIniNameSource());
    if (Inland != 0 && InfoPost != 0)
        return EndgeltabrechungProtokollDialogPostInland(storedSwitch);
    if (Inland != 0)
        return EndgeltabrechungProtokollBriefPostInland(storedSwitch);
    if (InfoPost == 0)
        return EndgeltabrechungProtokollBriefPostAusland(storedSwitch);
    // A foreign InfoPost statement has no receipt form: the result is empty and the statement
    // stays unsettled.
    return StringC();
}

#pragma once
// The parked letters as the letter consolidation and the letter collections of a run see them: the
// post-processor keeps the records and the documents, the postage side reads and changes the records
// by position and has the documents written. The post-processor lies above postage, so it hands
// itself over through this interface.
#include "core/StringC.h"

class PaperTypeList;

class ParkedLettersI
{
  public:
    // Postage kinds of a record.
    static constexpr int kUnfranked = 0;
    static constexpr int kLetter = 1;
    static constexpr int kForeignLetter = 5;
    static constexpr int kCollected = 10; // taken by a collection or the consolidation

    virtual ~ParkedLettersI() = default;

    virtual int getPostageKind(int position) = 0;
    virtual void setPostageKind(int position, int kind) = 0;
    virtual StringC getUniqueProcessName(int position) = 0;
    virtual void setUniqueProcessName(int position, StringC const& name) = 0;
    virtual StringC getSendungsart(int position) = 0;
    // Index into GlProduktCash, -1 for none.
    virtual int getProduktCashPos(int position) = 0;
    // Index into GlProduktionsSeparations, -1 for none.
    virtual int getProdSeparationPos(int position) = 0;
    // Adds every paper type of the parked document that names a paper or an in-tray (the document
    // is read back for it).
    virtual void addPaperTypes(int position, PaperTypeList& types) = 0;
    // The document's name for messages (the document is read back for it).
    virtual StringC documentName(int position) = 0;
    // Writes and franks the parked document with its collection or consolidation data; returns the
    // shipment number the franking drew.
    virtual int LoadAndProcessDocument1(int position, StringC const& shipmentType, StringC const& processName,
                                        StringC const& consolidator1, StringC const& consolidator2,
                                        StringC const& text, int value1, int value2, int fileId,
                                        int consolidationNumber, int collectionNumber,
                                        StringC const& collectorId, StringC const& collectionName, float rate,
                                        float effort) = 0;
};

class MandantC;
class Produkt;
class dp_SendungsVerweis;

namespace postage {

// The mandant of a letter's reference; null for a letter without mandant (index -1), which stays
// with the letter pass. Any other index outside GlMandanten ends the run (-8012) naming the document.
MandantC* mandantOfLetter(ParkedLettersI& letters, dp_SendungsVerweis const& reference);
// The letter's production separation, an index into GlProduktionsSeparations; one outside it ends
// the run (-8012) naming the document.
int separationOfLetter(ParkedLettersI& letters, int position);
// The letter's product in the product cache; null when it has none.
const Produkt* productOfLetter(ParkedLettersI& letters, int position);
// The first `count` characters of the text (all of a shorter one).
StringC firstCharacters(StringC const& text, int count);

} // namespace postage

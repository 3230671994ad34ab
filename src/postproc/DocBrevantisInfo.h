#pragma once
// The record the post-processor keeps in memory for each document it parks in the document store:
// where the document lies, its postage inputs and pre-calculated results, its keys, its sheet
// counts, its material make-up and its inserter ids. The end-of-job passes group, sort and price
// the documents by these records alone and reload a document only to write it.
//
// Texts are references into the container's pool of distinct strings; the keys are UTF-8 byte
// strings in the run-wide key memory SMM, valid until the post-processor flushes it.
#include <cstdint>
#include <vector>

#include "core/StringC.h"
#include "inserter/MaterialTypsListC.h"
#include "outdoc/StringR.h"
#include "outdoc/btree.h"
#include "postproc/BrevantisDocumentManager.h"

class BVDocument;
class DPDVInfo;
class DecimalFloat;

class DocBrevantisInfo
{
  public:
    DocBrevantisInfo(btree<StringC>& pool, DPDVInfo const& postage, StringC const& qualifier,
                     StringC const& sortKey, StringC const& joinKey);

    void set(DPDVInfo const& postage, StringC const& qualifier, StringC const& sortKey, StringC const& joinKey);

    StringC const& getSendungsart() const { return *Sendungsart.get(); }
    void setSendungsart(StringC const& value) { Sendungsart.set(value, *StringPool); }
    StringC const& getUniqueProcessName() const { return *UniqueProcessName.get(); }
    void setUniqueProcessName(StringC const& value) { UniqueProcessName.set(value, *StringPool); }
    StringC const& getVPID() const { return *VPID.get(); }
    void setVPID(StringC const& value) { VPID.set(value, *StringPool); }
    StringC const& getProductionType() const { return *ProductionType.get(); }
    void setProductionType(StringC const& value) { ProductionType.set(value, *StringPool); }

    // The postcode in decimal, with leading zeros up to `digits` characters; never shortened.
    StringC getPLZ(int digits) const;
    void setPLZ(StringC const& value) { PLZ = static_cast<uint32_t>(value.to_int()); }
    void setPLZ(unsigned value) { PLZ = value; }

    // Null when the record has none.
    char const* getSortKey() const { return SortKey; }
    char const* getJoinKey() const { return JoinKey; }
    // An empty value leaves the key as it is.
    void setSortKey(StringC const& value);
    void setJoinKey(StringC const& value);

    // Money is exact: whole cents, the amount truncated toward zero (0.29 stays 29 cents), kept
    // within the 32-bit range.
    DecimalFloat getPreis() const;
    void setPreis(DecimalFloat const& amount);
    int32_t getPreisCents() const { return Preis; }

    uint16_t getNoSheets() const { return NoSheets; }
    // Channel 1 in bits 4 to 15 (at most 4095, never spilling into channel 2), channel 2 in bits 0 to 3.
    void setNoSheets(unsigned short channel1, unsigned short channel2);

    int getMandantPos() const { return MandantPos; }
    void setMandantPos(int value) { MandantPos = value; }
    int getProduktCashPos() const { return ProduktCashPos; }
    void setProduktCashPos(int value) { ProduktCashPos = value; }
    int getProdSeparationPos() const { return ProdSeparationPos; }
    void setProdSeparationPos(int value) { ProdSeparationPos = value; }
    int getInsertionSetID() const { return InsertionSetID; }
    void setInsertionSetID(int value) { InsertionSetID = value; }
    int getJobQualifierID() const { return JobQualifierID; }
    void setJobQualifierID(int value) { JobQualifierID = value; }

    // The make-up at index Material of MTMM; an empty one while none is set.
    MaterialTypsC const& getMaterial() const;
    // Material = the index of an equal make-up in MTMM (a copy is added when none is equal).
    int setMaterial(MaterialTypsC const& materials);
    int getMaterialIndex() const { return Material; }

    // Postage simulation of a letter franked through the franking service ("DPAG").
    void PreCalulateDPDVFrei(BVDocument* document);
    // Choice of a postal service provider, handing back to the franking service on "DPAG".
    void PreCalulatePostalServiceProvider(BVDocument* document);
    // The inserter tray set, job qualifier and production separation of a document with a
    // production type; registers the document with its production type's groups.
    void calculateInsertions();
    // Gives each insertion the first free tray of the record's tray set that holds its material.
    void calculateMaterialTypeSet();

    // Laid out for size, not in the order of meaning: a job keeps one record per parked document.
    btree<StringC>* StringPool;
    StringR Sendungsart;
    StringR UniqueProcessName;
    StringR VPID;
    StringR ProductionType;
    char const* SortKey = nullptr;
    char const* JoinKey = nullptr;
    DocSoreID StoreID;
    uint32_t PLZ = 0;
    int32_t Preis = 0; // cents
    int32_t MandantPos = -1;
    int32_t ProduktCashPos = -1;
    int32_t Material = -1;
    int32_t ProdSeparationPos = -1;
    int32_t InsertionSetID = -1;
    int32_t JobQualifierID = -1;
    uint16_t NoSheets = 0;
    uint32_t ProductFamily : 8 = 0; // the family codes run from 0 to 11
    bool DPDVEnabled : 1 = false;
    bool IsExtraSimplex : 1 = false;
};

// The records of the parked documents in order of arrival. Records never move, so references to
// them stay valid while more are added: they live in blocks of a few thousand, and a full block is
// never reallocated.
class DocBrevantisInfoCont
{
  public:
    DocBrevantisInfoCont() = default;
    DocBrevantisInfoCont(DocBrevantisInfoCont const&) = delete;
    DocBrevantisInfoCont& operator=(DocBrevantisInfoCont const&) = delete;
    ~DocBrevantisInfoCont() { RemoveAllDocBrevantisInfos(); }

    DocBrevantisInfo& AddDocBrevantisInfo(DPDVInfo const& postage, StringC const& qualifier, StringC const& sortKey,
                                          StringC const& joinKey);
    unsigned GetDocBrevantisInfoCount() const { return count_; }
    // Throws std::out_of_range for an index not below the count.
    DocBrevantisInfo& GetDocBrevantisInfo(unsigned index);
    // Removes every record; the pool keeps its strings.
    void RemoveAllDocBrevantisInfos();

    btree<StringC>& stringPool() { return pool_; }

  private:
    static constexpr unsigned kBlockRecords = 4096;

    std::vector<DocBrevantisInfo*> blocks_; // each of kBlockRecords records, the last one filled up to count_
    unsigned count_ = 0;
    btree<StringC> pool_;
};

// The product family of the letters of a postal service provider other than the franking service.
constexpr unsigned kFamilyPostalServiceProvider = 11;

// The franking service's provider name.
extern StringC const DPAGSs;

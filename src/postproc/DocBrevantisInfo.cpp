#include "postproc/DocBrevantisInfo.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "core/DecimalFloat.h"
#include "document/DPDVInfo.h"
#include "postproc/StringMemoryManager.h"

MaterialTypsListC MTMM;

DocBrevantisInfo::DocBrevantisInfo(btree<StringC>& pool, DPDVInfo const& postage, StringC const& qualifier,
                                   StringC const& sortKey, StringC const& joinKey)
    : StringPool(&pool)
{
    set(postage, qualifier, sortKey, joinKey);
}

void DocBrevantisInfo::set(DPDVInfo const& postage, StringC const& qualifier, StringC const& sortKey,
                           StringC const& joinKey)
{
    DPDVEnabled = postage.Enabled;
    if (!postage.Sendungsart.is_null())
        setSendungsart(postage.Sendungsart);
    if (!postage.PLZ.is_null())
        setPLZ(postage.PLZ);
    if (!sortKey.is_null())
        setSortKey(sortKey);
    if (!joinKey.is_null())
        setJoinKey(joinKey + StringC(u"\u00B0") + qualifier);
}

StringC DocBrevantisInfo::getPLZ(int digits) const
{
    std::string text = std::to_string(PLZ);
    if (digits > 0 && text.size() < static_cast<size_t>(digits))
        text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return StringC::fromUtf8String(text);
}

void DocBrevantisInfo::setSortKey(StringC const& value)
{
    if (!value.is_null())
        SortKey = SMM.storeUtf8(value);
}

void DocBrevantisInfo::setJoinKey(StringC const& value)
{
    if (!value.is_null())
        JoinKey = SMM.storeUtf8(value);
}

DecimalFloat DocBrevantisInfo::getPreis() const
{
    int64_t const cents = Preis;
    uint64_t const magnitude = static_cast<uint64_t>(cents < 0 ? -cents : cents);
    std::string text = std::to_string(magnitude / 100) + "." + std::to_string(magnitude % 100 / 10) +
                       std::to_string(magnitude % 10);
    if (cents < 0)
        text.insert(0, "-");
    return DecimalFloat(StringC::fromUtf8String(text));
}

void DocBrevantisInfo::setPreis(DecimalFloat const& amount)
{
    // The exact decimal text of amount × 100; its integral part is the truncation toward zero.
    std::string const text = (amount * DecimalFloat(100.0L)).toString().toStdUtf8String();
    bool const negative = !text.empty() && text[0] == '-';
    int64_t cents = 0;
    bool overflow = false;
    for (size_t i = negative ? 1 : 0; i < text.size() && text[i] != '.'; ++i) {
        if (text[i] < '0' || text[i] > '9') { // inf or nan: no amount in cents
            overflow = text[i] == 'i';
            cents = 0;
            break;
        }
        cents = cents * 10 + (text[i] - '0');
        if (cents > std::numeric_limits<int32_t>::max()) {
            overflow = true;
            break;
        }
    }
    if (overflow)
        cents = std::numeric_limits<int32_t>::max();
    Preis = static_cast<int32_t>(negative ? -cents : cents);
}

void DocBrevantisInfo::setNoSheets(unsigned short channel1, unsigned short channel2)
{
    unsigned const capped = channel1 > 4095 ? 4095u : channel1;
    NoSheets = static_cast<uint16_t>((capped << 4) | (channel2 & 0x0Fu));
}

MaterialTypsC const& DocBrevantisInfo::getMaterial() const
{
    static MaterialTypsC const none;
    if (Material < 0 || Material >= MTMM.count())
        return none;
    return MTMM[Material];
}

int DocBrevantisInfo::setMaterial(MaterialTypsC const& materials)
{
    Material = MTMM.findOrCreate(materials);
    return Material;
}

DocBrevantisInfo& DocBrevantisInfoCont::AddDocBrevantisInfo(DPDVInfo const& postage, StringC const& qualifier,
                                                            StringC const& sortKey, StringC const& joinKey)
{
    return records_.emplace_back(pool_, postage, qualifier, sortKey, joinKey);
}

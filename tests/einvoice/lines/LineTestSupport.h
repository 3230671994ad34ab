#pragma once
// The invoice as the line tests drive it: a whole invoice document, paths given below its trade
// transaction as a ZUGFERDSET line gives them, and what one element wrote, read back and described
// in one line ("SpecifiedLineTradeDelivery(BilledQuantity[unitCode=H87]=2)").
#include "einvoice/SettlementTestSupport.h"
#include "einvoice/core/ZUGFeRD_DocumentC.h"
#include "statements/ILocales.h"
#include "text/locales/LocalesC.h"

#include <functional>
#include <string>

namespace einvoice_test {

inline const std::string kTransactionPath = "CrossIndustryInvoice.SupplyChainTradeTransaction";
inline const std::string kLine0 = kTransactionPath + ".IncludedSupplyChainTradeLineItem[0]";

class LineFixture : public ::testing::Test
{
  public:
    void SetUp() override
    {
        saved_ = pGlLocales;
        pGlLocales = &locales_;
    }
    void TearDown() override { pGlLocales = saved_; }

    // A path below the trade transaction ("" for the transaction itself).
    int set(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return document.set(u16("SupplyChainTradeTransaction" + (path.empty() ? "" : "." + path)), values);
    }
    // A path behind a registered element's ID ("" for the element itself).
    int setById(int id, const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        if (path.empty())
            return document.setBasicObjectParams(id, pathAt(std::to_string(id)), values);
        return document.set(id, u16(path), values);
    }
    ZUGFeRD_SupplyChainTradeLineItemTypeSetC& lines() { return document.transaction().lineItems; }
    ZUGFeRD_SupplyChainTradeLineItemTypeC& line(int n) { return lines()[n]; }

    // What an element wrote when asked under `name`, described; "" when it wrote nothing.
    template <class Element> std::string writes(Element& element, const char16_t* name, bool mandatory = false)
    {
        XML_Bit holder(u"ram:Holder", u"");
        element.toXMLBit(holder, StringC(name), &document, mandatory);
        return describedChildren(readFragment(holder));
    }
    std::string lineWrites(int n, bool mandatory = false)
    {
        return writes(line(n), u"ram:IncludedSupplyChainTradeLineItem", mandatory);
    }

    ZUGFeRD_DocumentC document;

  private:
    LocalesC locales_;
    ILocales* saved_ = nullptr;
};

// One error of these classes, in both languages.
struct ExpectedError
{
    int number;
    std::string english;
    std::string german;
};

inline void expectError(const std::function<void()>& call, const ExpectedError& expected)
{
    const ZUGFeRD_ExceptionC error = thrownBy(call);
    EXPECT_EQ(error.getErrorNo(), expected.number);
    EXPECT_EQ(utf8(error.getEnglish()), expected.english);
    EXPECT_EQ(utf8(error.getGerman()), expected.german);
}

inline ExpectedError unknownComponent(const std::string& component, const std::string& where)
{
    return {-5662, "incorrect location '" + component + "' in object '" + where + "'",
            "fehlerhafte Ortsangabe '" + component + "' im Objekt '" + where + "'"};
}

} // namespace einvoice_test

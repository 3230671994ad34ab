#include "PdfEquivalence.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cmath>
#include <set>
#include <utility>

namespace pdfcheck {

namespace {

class Comparison
{
  public:
    std::string difference(QPDFObjectHandle a, QPDFObjectHandle b, const std::string& where)
    {
        if (a.isIndirect() && b.isIndirect()) {
            if (!seen_.insert({a.getObjGen(), b.getObjGen()}).second) {
                return ""; // compared already, or being compared further up
            }
        }
        if (a.isNumber() && b.isNumber()) {
            const double x = a.getNumericValue(), y = b.getNumericValue();
            return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x))
                       ? ""
                       : where + ": " + a.unparse() + " vs " + b.unparse();
        }
        if (a.getTypeCode() != b.getTypeCode()) {
            return where + ": " + a.getTypeName() + " vs " + b.getTypeName();
        }
        switch (a.getTypeCode()) {
        case ::ot_array: {
            if (a.getArrayNItems() != b.getArrayNItems()) {
                return where + ": arrays of " + std::to_string(a.getArrayNItems()) + " and " +
                       std::to_string(b.getArrayNItems());
            }
            for (int i = 0; i < a.getArrayNItems(); ++i) {
                if (std::string d = difference(a.getArrayItem(i), b.getArrayItem(i),
                                               where + "[" + std::to_string(i) + "]");
                    !d.empty()) {
                    return d;
                }
            }
            return "";
        }
        case ::ot_dictionary:
            return dictionaryDifference(a, b, where, false);
        case ::ot_stream: {
            if (std::string d = dictionaryDifference(a.getDict(), b.getDict(), where, true); !d.empty()) {
                return d;
            }
            return streamData(a) == streamData(b) ? "" : where + ": stream data differs";
        }
        case ::ot_string:
            return a.getStringValue() == b.getStringValue()
                       ? ""
                       : where + ": " + a.unparse() + " vs " + b.unparse();
        case ::ot_name:
            return a.getName() == b.getName() ? "" : where + ": " + a.getName() + " vs " + b.getName();
        case ::ot_boolean:
            return a.getBoolValue() == b.getBoolValue() ? "" : where + ": booleans differ";
        default:
            return "";
        }
    }

  private:
    std::string dictionaryDifference(QPDFObjectHandle a, QPDFObjectHandle b, const std::string& where,
                                     bool stream)
    {
        std::set<std::string> keys;
        for (QPDFObjectHandle dict : {a, b}) {
            for (const std::string& key : dict.getKeys()) {
                if (!dict.getKey(key).isNull() && key != "/Parent" && !(stream && key == "/Length")) {
                    keys.insert(key);
                }
            }
        }
        for (const std::string& key : keys) {
            if (std::string d = difference(a.getKey(key), b.getKey(key), where + key); !d.empty()) {
                return d;
            }
        }
        return "";
    }

    static std::string streamData(QPDFObjectHandle stream)
    {
        std::shared_ptr<Buffer> data;
        try {
            data = stream.getStreamData(qpdf_dl_generalized);
        } catch (const std::exception&) {
            data = stream.getRawStreamData();
        }
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }

    std::set<std::pair<QPDFObjGen, QPDFObjGen>> seen_;
};

} // namespace

std::string pageDifference(const std::string& path_a, const std::string& path_b)
{
    QPDF a, b;
    a.processFile(path_a.c_str());
    b.processFile(path_b.c_str());
    const std::vector<QPDFObjectHandle> pages_a = a.getAllPages(), pages_b = b.getAllPages();
    if (pages_a.size() != pages_b.size()) {
        return std::to_string(pages_a.size()) + " pages vs " + std::to_string(pages_b.size());
    }
    Comparison comparison;
    for (size_t i = 0; i < pages_a.size(); ++i) {
        if (std::string d = comparison.difference(pages_a[i], pages_b[i], "page " + std::to_string(i + 1));
            !d.empty()) {
            return d;
        }
    }
    return "";
}

} // namespace pdfcheck

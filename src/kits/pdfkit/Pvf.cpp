#include "kits/pdfkit/Pvf.h"

namespace pdfkit {

void Pvf::create(std::u16string_view name, std::string bytes)
{
    files_[std::u16string(name)] = std::make_shared<const std::string>(std::move(bytes));
}

bool Pvf::remove(std::u16string_view name)
{
    const auto it = files_.find(name);
    if (it == files_.end()) {
        return false;
    }
    files_.erase(it);
    return true;
}

std::shared_ptr<const std::string> Pvf::find(std::u16string_view name) const
{
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : it->second;
}

} // namespace pdfkit

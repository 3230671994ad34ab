#include "postage/Mandanten.h"

#include <stdexcept>

Mandanten GlMandanten;

namespace {

void checkIndex(int index, int size)
{
    if (index < 0 || index >= size)
        throw std::out_of_range("mandant index outside the list");
}

} // namespace

MandantC& Mandanten::operator[](int index)
{
    checkIndex(index, Size());
    return list_[index];
}

const MandantC& Mandanten::operator[](int index) const
{
    checkIndex(index, Size());
    return list_[index];
}

int Mandanten::FindMandat(const StringC& id) const
{
    for (int i = 0; i < list_.count(); ++i)
        if (list_[i].MandantID == id)
            return i;
    return -1;
}

#include "outdoc/StringR.h"

StringC NIL;

StringC* StringR::get() const
{
    if (text_ != nullptr)
        return text_;
    NIL.flush();
    return &NIL;
}

void StringR::set(StringC const& text, btree<StringC>& pool)
{
    text_ = &pool.intern(text)->value;
}

#pragma once
// A parked record's index with one of its keys (sort key or join key, UTF-8 in the key memory SMM),
// as the end-of-job passes order them: entries with a key first, by the key's bytes compared as
// unsigned values (a key that is a prefix of another first), then by record index; entries without
// key last, by record index. Equal keys therefore keep parking order.
#include <cstring>

struct DocSortReference
{
    unsigned index = 0;
    const char* key = nullptr;

    bool operator<(const DocSortReference& other) const
    {
        if (key != nullptr && other.key != nullptr) {
            const int order = std::strcmp(key, other.key); // compares as unsigned char
            if (order != 0)
                return order < 0;
        } else if ((key == nullptr) != (other.key == nullptr)) {
            return key != nullptr;
        }
        return index < other.index;
    }
};

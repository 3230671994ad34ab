#pragma once
// An owning list whose items are also found by key through bucket chains of item indexes.
//
// The items live in a ListT in the order they were added, and an item's index never changes: the
// hash list offers no removal of single items, only Flush. Beside the list, an array of Chain<int>
// buckets files the index of each item under its key's hash modulo the bucket count. Only the first
// item of a key is filed; a later item of an equal key is kept in the list but never found by key,
// so a look-up always answers the first one added (the control-file readers rely on that and
// report the duplicate themselves).
//
// Before an index is filed the buckets are rebuilt when the filed items per bucket (integer
// division) have reached the load limit; the rebuilt array has the old count times the growth
// factor. The list starts with its lowest bucket count and never shrinks the bucket array.
#include "core/Chain.h"
#include "core/ListT.h"

#include <climits>
#include <memory>
#include <new>
#include <utility>

// Items of type T with keys of type K: T has a const member GetHashName() that returns the item's
// key (a K or a reference to one), and K has get_hashindex() (a non-negative hash) and ==.
// The list owns its items and deletes them when it is flushed or destroyed; copies are deep.
template <class K, class T> class HashListT
{
  public:
    // Filed items per bucket at which the next filing first rebuilds the buckets.
    static constexpr int kLoadLimit = 3;
    // A rebuild multiplies the bucket count by this.
    static constexpr int kBucketGrowthFactor = 4;
    // Buckets and item growth step of a default-constructed list.
    static constexpr int kDefaultBuckets = 4;
    static constexpr int kDefaultGrowthStep = 1;

    HashListT() : items_(kDefaultGrowthStep) { InitBuckets(kDefaultBuckets); }
    // Room for `initialCapacity` items and initialCapacity × 3 + 1 buckets, which is also the
    // lowest bucket count the list ever has.
    HashListT(int initialCapacity, int growthStep) : items_(initialCapacity, growthStep)
    {
        InitBuckets(bucketsFor(initialCapacity));
    }
    HashListT(const HashListT& other);
    HashListT& operator=(const HashListT& other)
    {
        HashListT copy(other);
        swap(copy);
        return *this;
    }
    ~HashListT() = default;

    int count() const { return items_.count(); }
    int capacity() const { return items_.capacity(); }
    int growthStep() const { return items_.growthStep(); }
    int bucketCount() const { return bucket_count_; }
    // Items filed under their key (the first of each key).
    int hashedCount() const { return hashed_; }

    T& operator[](int index) { return items_[index]; }
    const T& operator[](int index) const { return items_[index]; }

    // Appends `item` (the list takes ownership), files it unless its key is filed already, and
    // returns its index.
    int AddAsPointer(T* item) { return AddAsPointer(std::unique_ptr<T>(item)); }
    int AddAsPointer(std::unique_ptr<T> item);

    // The first item added under `key`; null when there is none.
    T* Find(const K& key)
    {
        const int index = FindIndex(key);
        return index < 0 ? nullptr : &items_[index];
    }
    const T* Find(const K& key) const
    {
        const int index = FindIndex(key);
        return index < 0 ? nullptr : &items_[index];
    }
    // The index of the first item added under `key`; -1 when there is none.
    int FindIndex(const K& key) const { return findInBucket(key, key.get_hashindex()); }

    // Deletes every item and empties the buckets; the item array and the bucket count stay.
    void Flush();

    void swap(HashListT& other) noexcept
    {
        items_.swap(other.items_);
        std::swap(buckets_, other.buckets_);
        std::swap(bucket_count_, other.bucket_count_);
        std::swap(hashed_, other.hashed_);
    }

  private:
    static int bucketsFor(int initialCapacity)
    {
        const long long buckets = 3LL * (initialCapacity > 0 ? initialCapacity : 0) + 1;
        if (buckets > INT_MAX)
            throw std::bad_array_new_length();
        return static_cast<int>(buckets);
    }
    std::size_t buckets() const { return static_cast<std::size_t>(bucket_count_); }
    static std::size_t slotOf(int hash, std::size_t buckets) { return static_cast<unsigned>(hash) % buckets; }
    Chain<int>& bucketFor(int hash) const { return buckets_[slotOf(hash, buckets())]; }
    int hashOf(int index) const { return items_[index].GetHashName().get_hashindex(); }
    bool mustReHash() const { return hashed_ / bucket_count_ >= kLoadLimit; }

    int findInBucket(const K& key, int hash) const;
    // Replaces the bucket array by `n` empty chains.
    void InitBuckets(int n);
    // Rebuilds the buckets with more chains and files every filed index again by its hash.
    void ReHash();

    ListT<T> items_;
    std::unique_ptr<Chain<int>[]> buckets_;
    int bucket_count_ = 0;
    int hashed_ = 0;
};

template <class K, class T> HashListT<K, T>::HashListT(const HashListT& other) : items_(other.items_)
{
    InitBuckets(other.bucket_count_);
    for (std::size_t b = 0; b < buckets(); ++b)
        for (const Chain<int>::Node* node = other.buckets_[b].first(); node != nullptr; node = node->next)
            buckets_[b].Append(node->value);
    hashed_ = other.hashed_;
}

template <class K, class T> int HashListT<K, T>::AddAsPointer(std::unique_ptr<T> item)
{
    items_.AddAsPointer(std::move(item));
    const int index = items_.count() - 1;
    const auto& key = items_[index].GetHashName();
    const int hash = key.get_hashindex();
    if (findInBucket(key, hash) >= 0)
        return index; // the first item of this key stays the one found
    if (mustReHash())
        ReHash();
    bucketFor(hash).Append(index);
    ++hashed_;
    return index;
}

template <class K, class T> int HashListT<K, T>::findInBucket(const K& key, int hash) const
{
    for (const Chain<int>::Node* node = bucketFor(hash).first(); node != nullptr; node = node->next)
        if (items_[node->value].GetHashName() == key)
            return node->value;
    return -1;
}

template <class K, class T> void HashListT<K, T>::Flush()
{
    for (std::size_t b = 0; b < buckets(); ++b)
        while (buckets_[b].RemoveFirst())
            ;
    hashed_ = 0;
    items_.Flush();
}

template <class K, class T> void HashListT<K, T>::InitBuckets(int n)
{
    buckets_ = std::make_unique<Chain<int>[]>(static_cast<std::size_t>(n));
    bucket_count_ = n;
}

template <class K, class T> void HashListT<K, T>::ReHash()
{
    const long long new_count = static_cast<long long>(bucket_count_) * kBucketGrowthFactor;
    if (new_count > INT_MAX)
        throw std::bad_array_new_length();

    // The new chains are filled before the old ones go, so a failed allocation loses no index.
    const auto count = static_cast<std::size_t>(new_count);
    auto rebuilt = std::make_unique<Chain<int>[]>(count);
    for (std::size_t b = 0; b < buckets(); ++b)
        for (const Chain<int>::Node* node = buckets_[b].first(); node != nullptr; node = node->next)
            rebuilt[slotOf(hashOf(node->value), count)].Append(node->value);
    buckets_ = std::move(rebuilt);
    bucket_count_ = static_cast<int>(new_count);
}

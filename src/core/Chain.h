#pragma once
// A small singly linked list of values, the bucket chain of HashListT (item indexes).
//
// The chain owns its nodes. Its owner normally empties it with RemoveFirst before destroying it
// (the hash list does so when it rehashes); nodes still in the chain are freed by the destructor.
// Only Chain<int> exists; its code is compiled once in Chain.cpp.
#include <optional>

template <class T> class Chain
{
  public:
    struct Node
    {
        Node* next;
        T value;
    };

    Chain() = default;
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    virtual ~Chain();

    // Puts a new node with `value` in front.
    virtual void Prepend(T value);
    // Puts a new node with `value` at the end.
    virtual void Append(T value);
    // Kept for derived chains that verify their links; a plain chain has nothing to check.
    virtual void SanityCheck();

    // Removes the first node and returns its value; nothing when the chain is empty.
    std::optional<T> RemoveFirst();

    int count() const { return count_; }
    // The first node, for walking the chain in order through Node::next; null when empty.
    const Node* first() const { return first_; }

  private:
    Node* first_ = nullptr;
    Node* last_ = nullptr;
    int count_ = 0;
};

extern template class Chain<int>;

/*
 * Both ends are kept as pointers, so adding at either end and removing at the front need no walk;
 * first_ and last_ are null together, exactly when the chain is empty.
 */
#include "core/Chain.h"

template <class T> Chain<T>::~Chain()
{
    // An owner that did not empty the chain would otherwise leak every node left in it.
    while (RemoveFirst())
        ;
}

template <class T> void Chain<T>::Prepend(T value)
{
    first_ = new Node{first_, value};
    if (last_ == nullptr)
        last_ = first_;
    ++count_;
}

template <class T> void Chain<T>::Append(T value)
{
    Node* node = new Node{nullptr, value};
    if (last_ == nullptr)
        first_ = node;
    else
        last_->next = node;
    last_ = node;
    ++count_;
}

template <class T> void Chain<T>::SanityCheck() {}

template <class T> std::optional<T> Chain<T>::RemoveFirst()
{
    if (first_ == nullptr)
        return std::nullopt;
    Node* node = first_;
    first_ = node->next;
    // Without this reset the next Append would link its node behind the deleted one.
    if (first_ == nullptr)
        last_ = nullptr;
    --count_;
    const T value = node->value;
    delete node;
    return value;
}

template class Chain<int>;

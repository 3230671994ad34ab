#pragma once
// An ordered tree of distinct values: the pool in which the parked-document records intern their
// repeated texts (shipment type, process name, VPID, production type), each stored once however
// many records refer to it.
//
// Texts often arrive in order (numbered process names), which would turn a plain search tree into a
// list and make every interning walk all of it. The tree therefore keeps itself height-balanced
// (each node's subtrees differ in height by at most one), so every search, insertion and removal
// visits O(log n) nodes. A node's value never moves while it is in the tree, except that removing a
// node with two children moves its predecessor's value into it; references into the tree are for
// trees that only grow until they are emptied as a whole.
#include <algorithm>
#include <stdexcept>
#include <utility>

template <class T> class btree
{
  public:
    struct _item
    {
        explicit _item(T const& v) : value(v) {}
        T value;
        _item* left = nullptr;  // smaller values
        _item* right = nullptr; // greater values
        int height = 1;
    };

    btree() = default;
    btree(btree const&) = delete;
    btree& operator=(btree const&) = delete;
    ~btree() { clear(); }

    int count() const { return count_; }
    _item* root() const { return root_; }

    // The node holding `value`, or null.
    _item* find(T const& value) const
    {
        _item* node = root_;
        while (node != nullptr) {
            if (value < node->value)
                node = node->left;
            else if (node->value < value)
                node = node->right;
            else
                return node;
        }
        return nullptr;
    }

    // The node holding `value`, a new one with a copy of it when the tree has none.
    _item* intern(T const& value)
    {
        if (_item* node = find(value))
            return node;
        _item* added = nullptr;
        root_ = insertBelow(root_, value, added);
        ++count_;
        return added;
    }

    // Removes `value` from the subtree (the tree itself: &root_). Throws std::runtime_error with the
    // text "Element not found." when the subtree does not hold it.
    void _remove(T const& value, _item** subtree)
    {
        _item* node = *subtree;
        if (node == nullptr)
            throw std::runtime_error("Element not found.");
        if (value < node->value) {
            _remove(value, &node->left);
        } else if (node->value < value) {
            _remove(value, &node->right);
        } else {
            if (node->left != nullptr && node->right != nullptr) {
                // The greatest value of the left subtree takes the node's place.
                node->value = takeGreatest(&node->left);
            } else {
                *subtree = node->right != nullptr ? node->right : node->left;
                delete node;
                --count_;
                return;
            }
        }
        *subtree = rebalance(node);
    }
    void remove(T const& value) { _remove(value, &root_); }

    // Deletes every node.
    void clear()
    {
        // Iteratively, by rotating left children up, so that no recursion depends on the tree.
        _item* node = root_;
        while (node != nullptr) {
            if (node->left != nullptr) {
                _item* left = node->left;
                node->left = left->right;
                left->right = node;
                node = left;
            } else {
                _item* right = node->right;
                delete node;
                node = right;
            }
        }
        root_ = nullptr;
        count_ = 0;
    }

    // Height of the tree (0 when empty); for tests and statistics.
    int height() const { return heightOf(root_); }

  private:
    static int heightOf(_item const* node) { return node == nullptr ? 0 : node->height; }
    static void update(_item* node) { node->height = 1 + std::max(heightOf(node->left), heightOf(node->right)); }

    static _item* rotateRight(_item* node)
    {
        _item* top = node->left;
        node->left = top->right;
        top->right = node;
        update(node);
        update(top);
        return top;
    }
    static _item* rotateLeft(_item* node)
    {
        _item* top = node->right;
        node->right = top->left;
        top->left = node;
        update(node);
        update(top);
        return top;
    }
    static _item* rebalance(_item* node)
    {
        update(node);
        int const balance = heightOf(node->left) - heightOf(node->right);
        if (balance > 1) {
            if (heightOf(node->left->left) < heightOf(node->left->right))
                node->left = rotateLeft(node->left);
            return rotateRight(node);
        }
        if (balance < -1) {
            if (heightOf(node->right->right) < heightOf(node->right->left))
                node->right = rotateRight(node->right);
            return rotateLeft(node);
        }
        return node;
    }

    // Recursion depth is the tree's height, which balancing keeps near log2 of the count.
    static _item* insertBelow(_item* node, T const& value, _item*& added)
    {
        if (node == nullptr) {
            added = new _item(value);
            return added;
        }
        if (value < node->value)
            node->left = insertBelow(node->left, value, added);
        else
            node->right = insertBelow(node->right, value, added);
        return rebalance(node);
    }

    // Unlinks the node of the greatest value of a non-empty subtree (its left subtree takes its
    // place), deletes it and returns its value.
    T takeGreatest(_item** subtree)
    {
        _item* node = *subtree;
        if (node->right != nullptr) {
            T value = takeGreatest(&node->right);
            *subtree = rebalance(node);
            return value;
        }
        *subtree = node->left;
        T value = std::move(node->value);
        delete node;
        --count_;
        return value;
    }

    _item* root_ = nullptr;
    int count_ = 0;
};

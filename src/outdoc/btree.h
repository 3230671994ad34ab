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
// trees that only grow until they are emptied as a whole. Nodes are carved from chunks that the tree
// owns, so interning a text costs the copy of the text and no allocation of a node of its own.
#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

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
            int const order = compareValues(value, node->value);
            if (order == 0)
                return node;
            node = order < 0 ? node->left : node->right;
        }
        return nullptr;
    }

    // The node holding `value`, a new one with a copy of it when the tree has none.
    _item* intern(T const& value)
    {
        // The links walked from the root; balancing bounds the height far below this.
        _item** path[kMaxHeight];
        int depth = 0;
        _item** link = &root_;
        while (*link != nullptr) {
            int const order = compareValues(value, (*link)->value);
            if (order == 0)
                return *link;
            path[depth++] = link;
            link = order < 0 ? &(*link)->left : &(*link)->right;
        }
        _item* added = newItem(value);
        *link = added;
        ++count_;
        // Back up the path; once a subtree keeps its height, nothing above it changes.
        while (depth > 0) {
            _item** at = path[--depth];
            int const before = (*at)->height;
            *at = rebalance(*at);
            if ((*at)->height == before)
                break;
        }
        return added;
    }

    // Removes `value` from the subtree (the tree itself: &root_). Throws std::runtime_error with the
    // text "Element not found." when the subtree does not hold it.
    void _remove(T const& value, _item** subtree)
    {
        _item* node = *subtree;
        if (node == nullptr)
            throw std::runtime_error("Element not found.");
        int const order = compareValues(value, node->value);
        if (order < 0) {
            _remove(value, &node->left);
        } else if (order > 0) {
            _remove(value, &node->right);
        } else {
            if (node->left != nullptr && node->right != nullptr) {
                // The greatest value of the left subtree takes the node's place.
                node->value = takeGreatest(&node->left);
            } else {
                *subtree = node->right != nullptr ? node->right : node->left;
                deleteItem(node);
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
                node->~_item();
                node = right;
            }
        }
        root_ = nullptr;
        count_ = 0;
        chunks_.clear();
        chunkUsed_ = kChunkItems;
        free_ = nullptr;
    }

    // Height of the tree (0 when empty); for tests and statistics.
    int height() const { return heightOf(root_); }

  private:
    // An AVL tree of n nodes is at most about 1.44 log2(n) high: 64 levels hold any count.
    static constexpr int kMaxHeight = 64;

    // One comparison per node visited: a three-way one where the type offers a view, else by <.
    static int compareValues(T const& a, T const& b)
    {
        if constexpr (requires { a.view().compare(b.view()); })
            return a.view().compare(b.view());
        else
            return a < b ? -1 : (b < a ? 1 : 0);
    }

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
        deleteItem(node);
        --count_;
        return value;
    }

    // --- node storage ---
    // Nodes per chunk: large enough that chunk allocations are rare, small enough for a tiny tree.
    static constexpr int kChunkItems = 256;
    struct alignas(_item) Slot
    {
        unsigned char bytes[sizeof(_item)];
    };
    // A slot whose node was removed, until a new node takes it.
    struct FreeSlot
    {
        FreeSlot* next;
    };

    _item* newItem(T const& value)
    {
        void* memory;
        if (free_ != nullptr) {
            memory = free_;
            free_ = free_->next;
        } else {
            if (chunkUsed_ == kChunkItems) {
                chunks_.push_back(std::unique_ptr<Slot[]>(new Slot[kChunkItems]));
                chunkUsed_ = 0;
            }
            memory = &chunks_.back()[chunkUsed_++];
        }
        return new (memory) _item(value);
    }
    void deleteItem(_item* node)
    {
        node->~_item();
        free_ = new (static_cast<void*>(node)) FreeSlot{free_};
    }

    _item* root_ = nullptr;
    int count_ = 0;
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    int chunkUsed_ = kChunkItems;
    FreeSlot* free_ = nullptr;
};

// The fill-up search of the presorting: which neighbouring groups give documents to a group that is
// just too small. Taken literally, the search tries both the whole and the partial take of every
// option without remembering what it found, which costs two to the power of the number of options.
// Here each (depth, current) is evaluated once. The Entnahme values must still be those the literal
// search leaves behind, which are the values of the last evaluation that wrote each one; so the
// evaluations are walked in reverse order of the literal search, each value taken from the first
// evaluation met that writes it, and a branch is skipped when everything it writes is already set.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "postage/SendungenSortierung.h"

namespace {

// A set of result slots: the options of a list and, behind them, the slots of their sub-options.
class Slots
{
  public:
    explicit Slots(int size = 0) : words_(static_cast<std::size_t>((size + 63) / 64), 0) {}

    bool has(int slot) const { return (words_[slot / 64] >> (slot % 64)) & 1u; }
    void add(int slot) { words_[slot / 64] |= std::uint64_t{1} << (slot % 64); }
    void addAll(Slots const& other)
    {
        for (std::size_t i = 0; i < words_.size(); ++i)
            words_[i] |= other.words_[i];
    }
    bool within(Slots const& other) const
    {
        for (std::size_t i = 0; i < words_.size(); ++i)
            if (words_[i] & ~other.words_[i])
                return false;
        return true;
    }
    // The slots from `offset` on, `size` of them, as a set of their own; and back.
    Slots window(int offset, int size) const
    {
        Slots part(size);
        for (int i = 0; i < size; ++i)
            if (has(offset + i))
                part.add(i);
        return part;
    }
    void place(Slots const& part, int offset, int size)
    {
        for (int i = 0; i < size; ++i)
            if (part.has(i))
                add(offset + i);
    }

  private:
    std::vector<std::uint64_t> words_;
};

class Search
{
  public:
    Search(int target, ListT<SendungsOpti>& options) : target_(target), options_(options)
    {
        int next = options.count();
        for (int i = 0; i < options.count(); ++i) {
            offsets_.push_back(next);
            subSearches_.emplace_back();
            if (hasSubSearch(options[i])) {
                subSearches_.back() = std::make_unique<Search>(target, options[i].Unteroptionen);
                next += subSearches_.back()->size_;
            }
        }
        size_ = next;
    }

    int value(int current, int depth) { return early(current, depth) ? current : at(current, depth).result; }

    // Writes the values the literal search leaves, walking (current, depth) in reverse; `set` holds
    // the slots already written by evaluations that ran later.
    void writeBack(int current, int depth, Slots& set)
    {
        if (early(current, depth))
            return;
        Node const& node = at(current, depth);
        if (node.writes.within(set))
            return;
        SendungsOpti& option = options_[depth];
        if (!set.has(depth)) {
            option.Entnahme = node.take;
            set.add(depth);
        }
        int const partialNext = node.partialNext;
        writeBack(partialNext, depth + 1, set);
        writeBack(current + option.Anzahl, depth + 1, set);
        if (Search* sub = subSearches_[depth].get()) {
            Slots part = set.window(offsets_[depth], sub->size_);
            sub->writeBack(current, 0, part);
            set.place(part, offsets_[depth], sub->size_);
        }
    }

    int size() const { return size_; }

  private:
    struct Node
    {
        int result = 0;
        int take = 0;        // the option's Entnahme
        int partialNext = 0; // current after the partial take
        Slots writes;        // every slot this evaluation writes
    };

    bool early(int current, int depth) const { return depth >= options_.count() || current >= target_; }

    static bool hasSubSearch(SendungsOpti const& o)
    {
        return o.Unteroptionen.count() > 0 && o.Mindestmenge > 0 && o.Anzahl > o.Mindestmenge;
    }

    void addWrites(Slots& into, int current, int depth)
    {
        if (!early(current, depth))
            into.addAll(at(current, depth).writes);
    }

    Node const& at(int current, int depth)
    {
        long long const key = (static_cast<long long>(depth) << 32) | static_cast<std::uint32_t>(current);
        if (auto found = memo_.find(key); found != memo_.end())
            return found->second;
        SendungsOpti const& o = options_[depth];
        int const n = o.Anzahl;
        int const m = o.Mindestmenge;
        int f = 0;
        int g = current;
        Node node;
        node.writes = Slots(size_);
        node.writes.add(depth);
        if (o.Unteroptionen.count() > 0) {
            if (Search* sub = subSearches_[depth].get()) {
                int const r = sub->value(current, 0);
                f = r - current;
                g = r;
                if (!sub->early(current, 0))
                    node.writes.place(sub->at(current, 0).writes, offsets_[depth], sub->size_);
            }
        } else if (o.Teilbar) {
            if (2 * m < n) {
                f = n - m;
                g = current + n - m;
                if (g > target_) {
                    f -= g - target_;
                    g = target_;
                }
                if (f < m) {
                    f = 0;
                    g = current;
                }
            }
        } else if (m >= 1 && n > m) {
            f = n - m;
            g = current + n - m;
            if (g > target_) {
                f = target_ - current;
                g = target_;
            }
        }
        int const whole = value(current + n, depth + 1);
        int const partial = value(g, depth + 1);
        bool const wholeReaches = whole >= target_;
        bool const partialReaches = partial >= target_;
        if ((wholeReaches && partialReaches && whole < partial) || (wholeReaches && !partialReaches)) {
            node.take = n;
            node.result = whole;
        } else {
            node.take = f;
            node.result = partial;
        }
        node.partialNext = g;
        addWrites(node.writes, current + n, depth + 1);
        addWrites(node.writes, g, depth + 1);
        return memo_.emplace(key, std::move(node)).first->second;
    }

    int target_;
    ListT<SendungsOpti>& options_;
    std::vector<int> offsets_;                         // of each option's sub-option slots
    std::vector<std::unique_ptr<Search>> subSearches_; // per option, when it searches its sub-options
    int size_ = 0;
    std::unordered_map<long long, Node> memo_;
};

} // namespace

void SendungsOpti::init()
{
    Index = -1;
    Anzahl = 0;
    Entnahme = 0;
    Mindestmenge = 0;
    Teilbar = false;
}

int SendungenSortierung::calcVector(int target, int current, ListT<SendungsOpti>& options, int depth)
{
    Search search(target, options);
    int const result = search.value(current, depth);
    Slots written(search.size());
    search.writeBack(current, depth, written);
    return result;
}

// The fill-up search of the presorting: which neighbouring groups give documents to a group that is
// just too small. Taken literally, the search tries both the whole and the partial take of every
// option without remembering what it found, which costs two to the power of the number of options.
// Here each (depth, current) is evaluated once; the Entnahme values are then written as the literal
// search leaves them: by the last evaluation of each option, which is the one along the chain of
// partial takes, and, beyond the depth that chain reaches, along the whole take before it.
#include <algorithm>
#include <unordered_map>

#include "postage/SendungenSortierung.h"

namespace {

class Search
{
  public:
    Search(int target, ListT<SendungsOpti>& options) : target_(target), options_(options) {}

    int value(int current, int depth) { return at(current, depth).result; }

    // Writes the Entnahme values that the literal evaluation of (current, depth) leaves in the
    // options from depth `lowest` on.
    void assign(int current, int depth, int lowest)
    {
        if (early(current, depth))
            return;
        Node const& node = at(current, depth);
        if (node.reach < lowest)
            return;
        SendungsOpti& option = options_[depth];
        if (depth >= lowest) {
            option.Entnahme = node.take;
            if (hasSubSearch(option)) {
                Search sub(target_, option.Unteroptionen);
                sub.value(current, 0);
                sub.assign(current, 0, 0);
            }
        }
        int const partialReach = reachOf(node.partialNext, depth + 1);
        assign(node.partialNext, depth + 1, lowest);
        assign(current + option.Anzahl, depth + 1, std::max(lowest, partialReach + 1));
    }

  private:
    struct Node
    {
        int result = 0;
        int take = 0;        // the option's Entnahme
        int partialNext = 0; // current after the partial take
        int reach = 0;       // deepest option this evaluation writes
    };

    bool early(int current, int depth) const { return depth >= options_.count() || current >= target_; }

    static bool hasSubSearch(SendungsOpti const& o)
    {
        return o.Unteroptionen.count() > 0 && o.Mindestmenge > 0 && o.Anzahl > o.Mindestmenge;
    }

    int reachOf(int current, int depth) { return early(current, depth) ? depth - 1 : at(current, depth).reach; }

    Node const& at(int current, int depth)
    {
        long long const key = (static_cast<long long>(depth) << 32) | static_cast<unsigned>(current);
        if (auto found = memo_.find(key); found != memo_.end())
            return found->second;
        Node node;
        if (early(current, depth)) {
            node.result = current;
            node.reach = depth - 1;
            return memo_.emplace(key, node).first->second;
        }
        SendungsOpti const& o = options_[depth];
        int const n = o.Anzahl;
        int const m = o.Mindestmenge;
        int f = 0;
        int g = current;
        if (o.Unteroptionen.count() > 0) {
            if (m > 0 && n > m) {
                Search sub(target_, const_cast<SendungsOpti&>(o).Unteroptionen);
                int const r = sub.value(current, 0);
                f = r - current;
                g = r;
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
        node.reach = std::max({depth, reachOf(current + n, depth + 1), reachOf(g, depth + 1)});
        return memo_.emplace(key, node).first->second;
    }

    int target_;
    ListT<SendungsOpti>& options_;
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
    search.assign(current, depth, depth);
    return result;
}

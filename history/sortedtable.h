#pragma once

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

// A std::map's look-ups and order over one sorted array: a player's figures are a few rows, and a
// roster of a million players must not pay a tree node for each of them.
template <typename Key, typename Value>
class SortedTable {
public:
    using value_type = std::pair<Key, Value>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    SortedTable() = default;
    // Rows already in ascending order of their keys, each key once.
    static SortedTable FromSorted(std::vector<value_type> rows) {
        SortedTable table;
        table.rows_ = std::move(rows);
        return table;
    }

    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }
    auto rbegin() const { return rows_.rbegin(); }
    auto rend() const { return rows_.rend(); }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    const_iterator find(const Key& key) const {
        const const_iterator at = LowerBound(key);
        return at != rows_.end() && at->first == key ? at : rows_.end();
    }
    std::size_t count(const Key& key) const { return find(key) == end() ? 0 : 1; }
    const Value& at(const Key& key) const {
        const const_iterator found = find(key);
        if (found == end()) {
            throw std::out_of_range("SortedTable::at");
        }
        return found->second;
    }
    // The row of the key, made with a default value where there is none.
    Value& operator[](const Key& key) {
        const auto at = rows_.begin() + (LowerBound(key) - rows_.cbegin());
        if (at != rows_.end() && at->first == key) {
            return at->second;
        }
        return rows_.insert(at, value_type{key, Value{}})->second;
    }

    bool operator==(const SortedTable&) const = default;

private:
    const_iterator LowerBound(const Key& key) const {
        return std::lower_bound(
            rows_.begin(), rows_.end(), key,
            [](const value_type& row, const Key& wanted) { return row.first < wanted; });
    }

    std::vector<value_type> rows_;
};

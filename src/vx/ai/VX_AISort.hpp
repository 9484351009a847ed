#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "foundation/Utils.hpp"

// The computer player's orders. Every key is computed once before sorting (some keys
// change when read), and the comparison is a strict weak order on any reals: a NaN key
// goes after every number in either direction, infinities sort by their value.
struct VX_AISort {
    enum class Dir { Ascending, Descending };

    static bool keyBefore(double a, double b, Dir dir) {
        if (std::isnan(a)) return false;
        if (std::isnan(b)) return true;
        return dir == Dir::Ascending ? a < b : a > b;
    }

    // A new list ordered by the keys of the items, first key first; ties keep the given order.
    template <class T, class KeyFn>
    static std::vector<T> byKeys(const std::vector<T>& items, KeyFn keysOf, const std::vector<Dir>& dirs) {
        std::vector<std::vector<double>> keys;
        keys.reserve(items.size());
        for (const T& item : items) keys.push_back(keysOf(item));
        std::vector<std::size_t> order(items.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            for (std::size_t k = 0; k < dirs.size(); ++k) {
                if (keyBefore(keys[a][k], keys[b][k], dirs[k])) return true;
                if (keyBefore(keys[b][k], keys[a][k], dirs[k])) return false;
            }
            return false;
        });
        std::vector<T> out;
        out.reserve(items.size());
        for (std::size_t i : order) out.push_back(items[i]);
        return out;
    }

    // The same after a shuffle through the seedable random source, so that ties fall at random.
    template <class T, class KeyFn>
    static std::vector<T> shuffledByKeys(const std::vector<T>& items, KeyFn keysOf, const std::vector<Dir>& dirs) {
        return byKeys(Utils::shuffleArray(items), keysOf, dirs);
    }
};

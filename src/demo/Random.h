#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace demo {

// splitmix64: tiny, and the same sequence on every compiler and library
// version, which std::random distributions do not promise. Every item of the
// demo (an employee, one month of one employee) draws from its own stream, so
// its data does not depend on the order or the number of items generated.
class Random {
public:
    explicit Random(std::uint64_t state) : state_(state) {}

    // The stream of one purpose of one item, e.g. For(seed, {index, kPayroll, period}).
    static Random For(std::uint64_t seed, std::initializer_list<std::uint64_t> keys) {
        std::uint64_t s = Mix(seed ^ 0x6a09e667f3bcc909ULL);
        for (std::uint64_t k : keys) s = Mix(s ^ (k + 0x9e3779b97f4a7c15ULL));
        return Random(s);
    }

    std::uint64_t Next() {
        state_ += 0x9e3779b97f4a7c15ULL;
        return Mix(state_);
    }

    // lo..hi inclusive; the tiny modulo bias does not matter for demo data.
    int Uniform(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    long long Uniform64(long long lo, long long hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<long long>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool Percent(int p) { return Uniform(0, 99) < p; }
    bool PerMille(int p) { return Uniform(0, 999) < p; }

    template <class Array>
    const auto& Pick(const Array& items) {
        return items[static_cast<std::size_t>(Uniform(0, static_cast<int>(std::size(items)) - 1))];
    }

    // Index into weights (any non-negative integers, not all zero).
    template <class Array>
    std::size_t Weighted(const Array& weights) {
        long long total = 0;
        for (auto w : weights) total += w;
        long long r = Uniform64(0, total - 1);
        std::size_t i = 0;
        for (auto w : weights) {
            if (r < w) return i;
            r -= w;
            ++i;
        }
        return i - 1;
    }

private:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
};

}  // namespace demo

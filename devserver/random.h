#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace pzr::dev {

// Deterministic generator for the sample data. The standard distributions differ between
// library versions, so the same seed would not give the same database everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    // splitmix64
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 .. n-1 (0 for n == 0).
    uint64_t below(uint64_t n) { return n == 0 ? 0 : next() % n; }

    // [0, 1)
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

    bool chance(double p) { return unit() < p; }

    template <typename Container>
    const auto& pick(const Container& items) {
        return items[size_t(below(std::size(items)))];
    }

    // Index by weight; weights need not add up to anything in particular.
    size_t weighted(std::span<const int> weights) {
        int total = 0;
        for (int w : weights) total += w;
        auto r = int(below(uint64_t(total)));
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }

private:
    uint64_t state_;
};

}  // namespace pzr::dev

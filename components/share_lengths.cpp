#include <zavlin/components/share_lengths.h>

#include <algorithm>

namespace Zavlin {

std::vector<uint32_t> ShareLengths(const std::vector<Size>& sizes,
                                   const std::vector<uint32_t>& natural, uint64_t length,
                                   uint32_t gap) {
    const auto clamp = [](uint64_t value, const Size& size) {
        return static_cast<uint32_t>(std::clamp<uint64_t>(value, size.GetMin(), size.GetMax()));
    };
    const size_t count = sizes.size();
    std::vector<uint32_t> lengths(count, 0);
    uint64_t used = 0, weights = 0;
    for (size_t i = 0; i < count; ++i) {
        const Size& size = sizes[i];
        switch (size.GetKind()) {
            case Size::Kind::Fixed:
                lengths[i] = clamp(size.GetCells(), size);
                break;
            case Size::Kind::Fit:
                lengths[i] = clamp(i < natural.size() ? natural[i] : 0, size);
                break;
            case Size::Kind::Flex:
                lengths[i] = std::min(size.GetMin(), size.GetMax());
                weights += size.GetWeight();
                break;
        }
        used += lengths[i];
    }
    if (count > 1) used += uint64_t{gap} * (count - 1);
    uint64_t left = used < length ? length - used : 0;
    // A flexible item at its maximum leaves its share to the others.
    while (left > 0 && weights > 0) {
        uint64_t givenOut = 0, nextWeights = 0;
        const uint64_t pool = left;
        for (size_t i = 0; i < count; ++i) {
            const Size& size = sizes[i];
            if (size.GetKind() != Size::Kind::Flex || lengths[i] >= size.GetMax()) continue;
            const uint64_t share = pool * size.GetWeight() / weights;
            const uint64_t add = std::min<uint64_t>(share, size.GetMax() - lengths[i]);
            lengths[i] = static_cast<uint32_t>(lengths[i] + add);
            givenOut += add;
            if (lengths[i] < size.GetMax()) nextWeights += size.GetWeight();
        }
        left -= givenOut;
        if (givenOut == 0) {
            // Shares rounded down to nothing: a cell each, in order, while any is left.
            for (size_t i = 0; i < count && left > 0; ++i) {
                const Size& size = sizes[i];
                if (size.GetKind() != Size::Kind::Flex || lengths[i] >= size.GetMax()) continue;
                ++lengths[i];
                --left;
            }
            break;
        }
        weights = nextWeights;
    }
    uint64_t total = 0;
    for (const uint32_t l : lengths) total += l;
    if (count > 1) total += uint64_t{gap} * (count - 1);
    for (size_t i = count; i-- > 0 && total > length;) {
        if (sizes[i].GetKind() != Size::Kind::Flex) continue;
        const uint64_t cut = std::min<uint64_t>(lengths[i], total - length);
        lengths[i] = static_cast<uint32_t>(lengths[i] - cut);
        total -= cut;
    }
    return lengths;
}

}  // namespace Zavlin

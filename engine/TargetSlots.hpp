// Per-target bookkeeping of the scheduler and the action manager: whether a target is paused and how
// many live entries it has, in a slot its entries refer to by number. The frame reads a flag, and
// pausing a target touches one slot instead of every entry. Slots are found through an open-addressed
// table, so nodes entering and leaving the stage allocate nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class TargetSlots {
public:
    static constexpr uint32_t kNone = 0xffffffffu;
    struct Slot {
        const void* target = nullptr;
        uint32_t live = 0;
    };

    uint32_t find(const void* target) const
    {
        if (table_.empty())
            return kNone;
        for (size_t i = home(target);; i = (i + 1) & mask()) {
            const uint32_t s = table_[i];
            if (s == kNone || slots_[s].target == target)
                return s;
        }
    }

    // The target's slot, made when it has none. Slot references do not outlive the next call.
    uint32_t acquire(const void* target)
    {
        if (const uint32_t s = find(target); s != kNone)
            return s;
        if ((used_ + 1) * 2 > table_.size())
            grow();
        uint32_t s;
        if (!free_.empty()) {
            s = free_.back();
            free_.pop_back();
            slots_[s] = Slot{target};
        } else {
            s = static_cast<uint32_t>(slots_.size());
            slots_.push_back(Slot{target});
            paused_.push_back(0);
        }
        size_t i = home(target);
        while (table_[i] != kNone)
            i = (i + 1) & mask();
        table_[i] = s;
        ++used_;
        return s;
    }

    Slot& operator[](uint32_t s) { return slots_[s]; }
    const Slot& operator[](uint32_t s) const { return slots_[s]; }

    // Read for every entry every frame: the flags lie apart from the slots, close together.
    bool pausedAt(uint32_t s) const { return paused_[s] != 0; }
    void setPaused(uint32_t s, bool paused) { paused_[s] = paused ? 1 : 0; }

    bool paused(const void* target) const
    {
        const uint32_t s = find(target);
        return s != kNone && paused_[s];
    }
    uint32_t live(const void* target) const
    {
        const uint32_t s = find(target);
        return s == kNone ? 0 : slots_[s].live;
    }

    // One live entry fewer; the slot goes once it holds nothing.
    void dropLive(uint32_t s)
    {
        if (slots_[s].live > 0)
            --slots_[s].live;
        release(s);
    }

    // Lets the slot go when it holds nothing (no live entry, no pause).
    void release(uint32_t s)
    {
        if (slots_[s].live != 0 || paused_[s])
            return;
        size_t i = home(slots_[s].target);
        while (table_[i] != s)
            i = (i + 1) & mask();
        // Backward-shift deletion keeps every probe run unbroken without tombstones.
        for (size_t j = (i + 1) & mask();; j = (j + 1) & mask()) {
            const uint32_t t = table_[j];
            if (t == kNone)
                break;
            const size_t h = home(slots_[t].target);
            // Moves t into the hole when its home does not lie cyclically in (i, j].
            if (((j - h) & mask()) >= ((j - i) & mask())) {
                table_[i] = t;
                i = j;
            }
        }
        table_[i] = kNone;
        --used_;
        slots_[s] = Slot{};
        free_.push_back(s);
    }

    // Every live count to zero; pause states stay (they belong to live targets).
    void dropAllLive()
    {
        for (uint32_t s = 0; s < slots_.size(); ++s) {
            if (slots_[s].live == 0)
                continue;
            slots_[s].live = 0;
            release(s);
        }
    }

private:
    size_t mask() const { return table_.size() - 1; }
    size_t home(const void* target) const
    {
        const auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(target)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mask();
    }
    void grow()
    {
        std::vector<uint32_t> old = std::move(table_);
        table_.assign(old.empty() ? 64 : old.size() * 2, kNone);
        for (const uint32_t s : old) {
            if (s == kNone)
                continue;
            size_t i = home(slots_[s].target);
            while (table_[i] != kNone)
                i = (i + 1) & mask();
            table_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::vector<uint8_t> paused_;   // by slot
    std::vector<uint32_t> free_;
    std::vector<uint32_t> table_;   // slot numbers by hash, kNone where empty; a power of two long
    size_t used_ = 0;
};

} // namespace engine

// The form of every data table: keyed maps of shared, read-only records whose fields carry the game's names.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Data {

// A table is keyed either by text or by number, never both: a text key "1" and the number 1 are
// different keys, and a lookup of the wrong kind finds nothing (KilltypeCsv has "10001", not 10001).
enum class KeyKind { Text, Number };

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class R, KeyKind K>
class Table {
public:
    using Record = R;
    using Key = std::conditional_t<K == KeyKind::Text, std::string, long long>;
    struct Entry {
        Key key;
        std::shared_ptr<const R> record;
    };

    // The record under the key, or nullptr. A lookup with a key of the other kind finds nothing.
    [[nodiscard]] const R* find(std::string_view key) const {
        const Entry* e = entry(key);
        return e ? e->record.get() : nullptr;
    }
    [[nodiscard]] const R* find(long long key) const {
        const Entry* e = entry(key);
        return e ? e->record.get() : nullptr;
    }
    [[nodiscard]] const R* find(int key) const { return find(static_cast<long long>(key)); }
    [[nodiscard]] const R* find(const char* key) const { return find(std::string_view(key)); }
    [[nodiscard]] const R* find(const std::string& key) const { return find(std::string_view(key)); }

    // The same record as `find`, kept alive for a holder that outlives a rebuild of the tables.
    [[nodiscard]] std::shared_ptr<const R> share(std::string_view key) const {
        const Entry* e = entry(key);
        return e ? e->record : nullptr;
    }
    [[nodiscard]] std::shared_ptr<const R> share(long long key) const {
        const Entry* e = entry(key);
        return e ? e->record : nullptr;
    }

    [[nodiscard]] const Entry* entry(std::string_view key) const {
        if constexpr (K == KeyKind::Text) {
            const std::uint32_t at = slotOf(key);
            return at == kNone ? nullptr : &entries_[at];
        } else {
            (void)key;
            return nullptr;
        }
    }
    [[nodiscard]] const Entry* entry(long long key) const {
        if constexpr (K == KeyKind::Number) {
            const std::uint32_t at = slotOf(key);
            return at == kNone ? nullptr : &entries_[at];
        } else {
            (void)key;
            return nullptr;
        }
    }

    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    // Entries in file order.
    [[nodiscard]] auto begin() const { return entries_.begin(); }
    [[nodiscard]] auto end() const { return entries_.end(); }

    // Stores a record under the key; a key already present keeps its place and gets the new record.
    // Returns false when it replaced one.
    bool insert(Key key, std::shared_ptr<const R> record) {
        const std::uint32_t at = slotOf(lookupKey(key));
        if (at != kNone) {
            entries_[at].record = std::move(record);
            return false;
        }
        entries_.push_back(Entry{std::move(key), std::move(record)});
        if (entries_.size() * 2 > slots_.size()) rehash();
        else place(static_cast<std::uint32_t>(entries_.size() - 1));
        return true;
    }
    void clear() {
        entries_.clear();
        slots_.clear();
    }
    // Gives back what the entries' list grew beyond its rows, once the table is complete.
    void shrinkToFit() { entries_.shrink_to_fit(); }

    // Equal keys in the same order with equal records (the records themselves may differ).
    friend bool operator==(const Table& a, const Table& b) {
        if (a.entries_.size() != b.entries_.size()) return false;
        for (std::size_t i = 0; i < a.entries_.size(); ++i) {
            if (a.entries_[i].key != b.entries_[i].key) return false;
            if (!(*a.entries_[i].record == *b.entries_[i].record)) return false;
        }
        return true;
    }

private:
    // The index holds only entry positions (+1, 0 for a free slot), probed in turn from the key's
    // hash; the keys themselves are read from the entries. At most half the slots are taken.
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    using LookupKey = std::conditional_t<K == KeyKind::Text, std::string_view, long long>;
    static LookupKey lookupKey(const Key& key) { return key; }
    static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
    static std::size_t hashOf(long long key) {
        // Numbered keys run in steps (1001, 1002, ...): mixed so neighbours spread over the slots.
        auto x = static_cast<unsigned long long>(key);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<std::size_t>(x);
    }
    [[nodiscard]] std::uint32_t slotOf(LookupKey key) const {
        if (slots_.empty()) return kNone;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
            const std::uint32_t s = slots_[i];
            if (s == 0) return kNone;
            if (entries_[s - 1].key == key) return s - 1;
        }
    }
    void place(std::uint32_t at) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hashOf(lookupKey(entries_[at].key)) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = at + 1;
    }
    void rehash() {
        std::size_t n = 16;
        while (n < entries_.size() * 2) n *= 2;
        slots_.assign(n, 0);
        for (std::uint32_t at = 0; at < entries_.size(); ++at) place(at);
    }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;
};

template <class R>
using TextTable = Table<R, KeyKind::Text>;
template <class R>
using NumberTable = Table<R, KeyKind::Number>;

// Two key levels, both numbers (WaveCsv [tollgate][n], Restrain [Type][TowerType], CorpsEquip,
// AchievementCsv once regrouped). The first level gives the inner table, looked up in turn.
template <class R>
class NestedTable {
public:
    using Inner = NumberTable<R>;

    [[nodiscard]] const Inner* find(long long key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &groups_[it->second].second;
    }
    [[nodiscard]] const Inner* find(int key) const { return find(static_cast<long long>(key)); }
    [[nodiscard]] const Inner* find(std::string_view) const { return nullptr; }
    [[nodiscard]] const Inner* find(const char*) const { return nullptr; }
    [[nodiscard]] const R* find(long long key, long long second) const {
        const Inner* inner = find(key);
        return inner ? inner->find(second) : nullptr;
    }

    // Groups in the order their first entry came.
    [[nodiscard]] std::size_t size() const { return groups_.size(); }
    [[nodiscard]] bool empty() const { return groups_.empty(); }
    [[nodiscard]] std::size_t entryCount() const {
        std::size_t n = 0;
        for (const auto& g : groups_) n += g.second.size();
        return n;
    }
    [[nodiscard]] auto begin() const { return groups_.begin(); }
    [[nodiscard]] auto end() const { return groups_.end(); }

    // The inner table of a first key, created empty when absent.
    Inner& group(long long key) {
        const auto it = index_.find(key);
        if (it != index_.end()) return groups_[it->second].second;
        index_.emplace(key, groups_.size());
        groups_.emplace_back(key, Inner{});
        return groups_.back().second;
    }
    // Drops the entries of a first key (a group given again replaces the earlier one), keeping its place.
    void resetGroup(long long key) { group(key).clear(); }
    void shrinkToFit() {
        groups_.shrink_to_fit();
        for (auto& g : groups_) g.second.shrinkToFit();
    }
    void clear() {
        groups_.clear();
        index_.clear();
    }

    friend bool operator==(const NestedTable& a, const NestedTable& b) { return a.groups_ == b.groups_; }

private:
    std::vector<std::pair<long long, Inner>> groups_;
    std::unordered_map<long long, std::size_t> index_;
};

// Item id to a list of numbers (DropTollgateMap: the tollgates whose drops name the item).
class ListMap {
public:
    [[nodiscard]] const std::vector<long long>* find(std::string_view key) const {
        const auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    [[nodiscard]] std::size_t size() const { return map_.size(); }
    [[nodiscard]] bool empty() const { return map_.empty(); }
    [[nodiscard]] auto begin() const { return map_.begin(); }
    [[nodiscard]] auto end() const { return map_.end(); }
    std::vector<long long>& list(std::string_view key) {
        auto it = map_.find(key);
        if (it == map_.end()) it = map_.emplace(std::string(key), std::vector<long long>{}).first;
        return it->second;
    }
    // Puts every list in ascending order.
    void sortLists() {
        for (auto& entry : map_) std::sort(entry.second.begin(), entry.second.end());
    }
    void clear() { map_.clear(); }
    friend bool operator==(const ListMap& a, const ListMap& b) { return a.map_ == b.map_; }

private:
    std::unordered_map<std::string, std::vector<long long>, TextHash, std::equal_to<>> map_;
};

// Reaches a field by its name as the table file spells it, for readers that compose names in a loop
// (`MonsterSpace` + i). Gives nullptr when the record has no such field or the field is of another type.
template <class T, class R>
[[nodiscard]] const T* field(const R& record, std::string_view name) {
    const T* found = nullptr;
    R::visit(record, [&](std::string_view fieldName, const auto& member) {
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, T>)
            if (!found && fieldName == name) found = &member;
    });
    return found;
}

// A numbered column: `base`, the index and `suffix` ("NormalDrop", 2 -> NormalDrop2; "Tools", 3, "ID" -> Tools3ID).
template <class T, class R>
[[nodiscard]] const T* numbered(const R& record, std::string_view base, int index, std::string_view suffix = {}) {
    std::string name(base);
    name += std::to_string(index);
    name += suffix;
    return field<T>(record, name);
}

}  // namespace Data

// Record layouts are written once as a list of (kind, name) pairs; the struct, its field visitor and
// its field count all come from that one list, so a member is always named as its column.
// Kinds: Text (std::string), Int (a whole number), Num (any number), and MutInt / MutNum for the
// two cells the game writes at run time (fateCsv Flag, KillPropCsv DisplayTime).
#define DATA_TYPE_Text std::string
#define DATA_TYPE_Int int
#define DATA_TYPE_Num double
#define DATA_TYPE_MutInt mutable int
#define DATA_TYPE_MutNum mutable double
#define DATA_MEMBER(kind, name) DATA_TYPE_##kind name{};
#define DATA_VISIT(kind, name) visitor(#name, record.name);
#define DATA_COUNT(kind, name) +1

#define DATA_RECORD(Type, FIELDS)                                           \
    struct Type {                                                           \
        FIELDS(DATA_MEMBER)                                                 \
        bool operator==(const Type&) const = default;                       \
        static constexpr std::size_t fieldCount = 0 FIELDS(DATA_COUNT);     \
        template <class Self, class Visitor>                                \
        static void visit(Self& record, Visitor&& visitor) {                \
            (void)record;                                                   \
            (void)visitor;                                                  \
            FIELDS(DATA_VISIT)                                              \
        }                                                                   \
    };

// The registry's list of obstacles in its order, with an index of who is in it beside the list, so
// "is this obstacle registered?" is one lookup however long the list grows. Every change to the list
// goes through here, which keeps the two in step.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "core/List.hpp"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class BlockList {
public:
    using Node = ListNode<BlockPtr>;
    using NodePtr = List<BlockPtr>::NodePtr;

    BlockList() = default;
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;

    NodePtr first() const { return list_.first(); }
    NodePtr last() const { return list_.last(); }
    std::size_t size() const { return list_.size(); }
    // The first node without a reference taken: for walks that change nothing on the way.
    const Node* head() const { return list_.first().get(); }
    // Grows with every change to the list, so a walk's result can be kept until the list changes.
    [[nodiscard]] std::uint64_t version() const { return version_; }

    void pushFront(BlockPtr block)
    {
        const Block* key = block.get();
        list_.pushFront(std::move(block));
        ++members_[key];
        ++version_;
    }
    void pushBack(BlockPtr block)
    {
        const Block* key = block.get();
        list_.pushBack(std::move(block));
        ++members_[key];
        ++version_;
    }
    // A node of another list, or one already erased, is ignored.
    void erase(const NodePtr& node)
    {
        if (!node)
            return;
        const std::size_t before = list_.size();
        list_.erase(node);
        if (list_.size() != before) {
            forget(node->mValue.get());
            ++version_;
        }
    }
    void clear()
    {
        list_.clear();
        members_.clear();
        ++version_;
    }

    [[nodiscard]] bool contains(const Block* block) const { return block && members_.count(block) != 0; }

private:
    void forget(const Block* key)
    {
        if (auto it = members_.find(key); it != members_.end() && --it->second <= 0)
            members_.erase(it);
    }

    List<BlockPtr> list_;
    // How many nodes hold each obstacle: a block pushed twice stays registered until both go.
    std::unordered_map<const Block*, int> members_;
    std::uint64_t version_ = 0;
};

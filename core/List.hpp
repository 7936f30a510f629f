// The game's doubly linked list: towers, obstacles, projectiles, pooled layouts and many queues.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

// One node of a List. Callers walk a list themselves: start at `first()` and follow `mNext`.
template <class T>
struct ListNode {
    T mValue;
    std::weak_ptr<ListNode> mPrev;      // the node before it; empty for the first
    std::shared_ptr<ListNode> mNext;    // the node after it; empty for the last

    explicit ListNode(T value) : mValue(std::move(value)) {}
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    // A long chain must not unwind recursively: release the nodes nobody else holds one by one.
    ~ListNode()
    {
        auto next = std::move(mNext);
        while (next && next.use_count() == 1)
            next = std::move(next->mNext);
    }
    std::shared_ptr<ListNode> prev() const { return mPrev.lock(); }

private:
    template <class>
    friend class List;
    const void* owner_ = nullptr;       // the list that holds it; null once erased
};

// Values are not owned by the list beyond the copies it stores; erasing drops only its references.
// An erased node keeps its own mPrev and mNext, so a walk that erases the node it stands on can
// still step on to mNext.
template <class T>
class List {
public:
    using Node = ListNode<T>;
    using NodePtr = std::shared_ptr<Node>;

    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { clear(); }

    NodePtr first() const { return first_; }
    NodePtr last() const { return last_; }
    std::size_t size() const { return count_; }

    // Empties the list; the old nodes keep their links.
    void clear()
    {
        for (auto n = first_; n; n = n->mNext)
            n->owner_ = nullptr;
        first_.reset();
        last_.reset();
        count_ = 0;
    }

    void pushFront(T value) { insertBefore(first_, std::move(value)); }
    void pushBack(T value) { insertAfter(last_, std::move(value)); }
    // Nothing happens on an empty list.
    void popFront() { erase(first_); }
    void popBack() { erase(last_); }

    // `at` must be a node of this list, or null on an empty list only; anything else is ignored.
    void insertBefore(NodePtr at, T value)
    {
        if (!acceptsInsertAt(at))
            return;
        auto n = makeNode(std::move(value));
        if (!at) {
            first_ = last_ = n;
        } else if (at == first_) {
            n->mNext = at;
            at->mPrev = n;
            first_ = n;
        } else {
            auto before = at->prev();
            n->mPrev = before;
            n->mNext = at;
            before->mNext = n;
            at->mPrev = n;
        }
        ++count_;
    }
    void insertAfter(NodePtr at, T value)
    {
        if (!acceptsInsertAt(at))
            return;
        auto n = makeNode(std::move(value));
        if (!at) {
            first_ = last_ = n;
        } else if (at == last_) {
            n->mPrev = at;
            at->mNext = n;
            last_ = n;
        } else {
            auto after = at->mNext;
            n->mPrev = at;
            n->mNext = after;
            at->mNext = n;
            after->mPrev = n;
        }
        ++count_;
    }

    // Unlinks the node from this list; null, or a node this list does not hold, is ignored. Taken
    // by value: popBack passes last_, which erase itself moves.
    void erase(NodePtr node)
    {
        if (!node || node->owner_ != this)
            return;
        auto before = node->prev();
        auto after = node->mNext;
        if (before)
            before->mNext = after;
        else
            first_ = after;
        if (after)
            after->mPrev = before;
        else
            last_ = before;
        node->owner_ = nullptr;
        --count_;
    }

    // The node at a 0-based position; null at or past the end.
    NodePtr get(std::size_t index) const
    {
        if (index >= count_)
            return nullptr;
        auto n = first_;
        for (std::size_t i = 0; i < index; ++i)
            n = n->mNext;
        return n;
    }

    // The first node from the front whose value equals `value`.
    NodePtr find(const T& value) const
    {
        for (auto n = first_; n; n = n->mNext)
            if (n->mValue == value)
                return n;
        return nullptr;
    }
    void eraseByValue(const T& value) { erase(find(value)); }

    // Moves the values (the nodes stay) until `comes(a, b)` holds for no neighbour pair a, b, where
    // a neighbour pair is swapped when the comparison says so. The default leaves the values in
    // descending order; a greater-than comparison gives ascending order. A comparison that is
    // true for equal values (<=) must not spin forever: a pair is only swapped when the comparison
    // does not also hold the other way round, and the passes are capped at the count, which is all
    // an ordering ever needs.
    void sort(const std::function<bool(const T&, const T&)>& comparison = {})
    {
        if (count_ < 2)
            return;
        auto less = comparison ? comparison : [](const T& a, const T& b) { return a < b; };
        for (std::size_t pass = 0; pass < count_; ++pass) {
            bool swapped = false;
            for (auto n = first_; n && n->mNext; n = n->mNext) {
                auto& a = n->mValue;
                auto& b = n->mNext->mValue;
                if (less(a, b) && !less(b, a)) {
                    std::swap(a, b);
                    swapped = true;
                }
            }
            if (!swapped)
                return;
        }
    }

private:
    NodePtr makeNode(T value)
    {
        auto n = std::make_shared<Node>(std::move(value));
        n->owner_ = this;
        return n;
    }
    bool acceptsInsertAt(const NodePtr& at) const
    {
        if (!at)
            return count_ == 0;
        return at->owner_ == this;
    }

    NodePtr first_;
    NodePtr last_;
    std::size_t count_ = 0;
};

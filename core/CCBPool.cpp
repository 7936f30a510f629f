// The layout-node pool: per layout the nodes in use by id and a list of free ones.
#include "core/CCBPool.hpp"

#include "core/List.hpp"

#include <map>
#include <unordered_map>

namespace CCBPool {
namespace {

struct Pool {
    std::map<int, CCBNodePtr> inUse;
    List<CCBNodePtr> freeList;
};

std::unordered_map<std::string, Pool> mPools;
std::unordered_map<int, std::string> mIdFile;
int mNextId = 1;

} // namespace

CCBNodePtr alloc(const std::string& path, engine::LayoutOwner* owner)
{
    Pool& pool = mPools[path];
    if (pool.freeList.size() == 0) {
        auto node = CCBNode::create(path, owner);
        node->CCBUUID = mNextId++;
        mIdFile[node->CCBUUID] = path;
        pool.inUse[node->CCBUUID] = node;
        return node;
    }
    auto node = pool.freeList.first()->mValue;
    pool.inUse[node->CCBUUID] = node;
    node->setCallbacks(owner, true);
    pool.freeList.popFront();
    return node;
}

CCBNodePtr allocAutoDealloc(const std::string& path, engine::LayoutOwner* owner, std::function<void()> onExit)
{
    auto node = alloc(path, owner);
    std::weak_ptr<CCBNode> weak = node;
    auto done = std::make_shared<bool>(false);
    node->node()->setOnExitCallback([weak, done, onExit = std::move(onExit)] {
        // Once only: a later exit of the same node must not return it twice.
        if (*done)
            return;
        *done = true;
        if (auto n = weak.lock())
            dealloc(n);
        if (onExit)
            onExit();
    });
    return node;
}

void dealloc(const CCBNodePtr& node)
{
    if (!node || node->CCBUUID == 0)
        return;
    auto file = mIdFile.find(node->CCBUUID);
    if (file == mIdFile.end())
        return;
    auto pool = mPools.find(file->second);
    if (pool == mPools.end())
        return;
    auto used = pool->second.inUse.find(node->CCBUUID);
    // The same id may now name a node made after a clear: only that very node counts.
    if (used == pool->second.inUse.end() || used->second != node)
        return;
    pool->second.inUse.erase(used);
    pool->second.freeList.pushBack(node);
}

void free(const std::string& path)
{
    auto pool = mPools.find(path);
    if (pool == mPools.end())
        return;
    for (auto& [id, node] : pool->second.inUse)
        mIdFile.erase(id);
    for (auto n = pool->second.freeList.first(); n; n = n->mNext)
        mIdFile.erase(n->mValue->CCBUUID);
    mPools.erase(pool);
}

void clear()
{
    mIdFile.clear();
    mPools.clear();
    mNextId = 1;
}

size_t inUseCount(const std::string& path)
{
    auto pool = mPools.find(path);
    return pool == mPools.end() ? 0 : pool->second.inUse.size();
}

size_t freeCount(const std::string& path)
{
    auto pool = mPools.find(path);
    return pool == mPools.end() ? 0 : pool->second.freeList.size();
}

}  // namespace CCBPool

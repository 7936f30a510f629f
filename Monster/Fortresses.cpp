// The castle, endless and escort fortress modules: building, openings, the castle's fall and bubble.
#include "Monster/Fortresses.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/CCBResource.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Label.hpp"
#include "engine/Random.hpp"

namespace {

// Path 1's big fortress sits on the corner its first cell shares with the cells left and above.
engine::Vec2 bigCentre(const GridPtr& g)
{
    return g->getPosition() + engine::Vec2(-Global::gridWidth / 2, Global::gridHeight / 2);
}

// Calls make(path, id, big, centre) in ascending path order, which is what puts each module's list
// in path order. A path without a first cell is skipped, so list[p - 1] is path p's fortress only
// while no path drops out.
template <class Make>
void buildPerPath(Make make)
{
    const int paths = GameMap::getPathCount();
    for (int p = 1; p <= paths; ++p) {
        const auto g = GameMap::getPathGrid(p, 1);
        if (!g)
            continue;
        if (p == 1)
            make(p, Fortress::bigId(), true, bigCentre(g));
        else
            make(p, Fortress::smallId(), false, g->getPosition());
    }
}

void deathPuff(const Fortress& f)
{
    auto puff = Global::createDieEff(f.getMidPosition());
    if (puff && BlockMng::mInstance) {
        // A node can have only one parent, so a puff that arrives already attached is detached
        // before it goes to the block layer.
        if (puff->getParent())
            puff->removeFromParent();
        BlockMng::mInstance->addChild(puff, Global::UNDER_ZORDER_BLOCK + 1);
    }
}

void winWhenEmpty(const Fortress& f)
{
    if (MonsterManager::hasNoMonsters())
        GameScene::gameover(true, f.getMidPosition());
}

void freeCells(Fortress& f)
{
    // A cell is emptied only while it still points at this fortress, so a cell that another
    // obstacle has taken keeps its own block.
    for (int id : f.containList)
        if (auto g = GridTable.find(id); g && g->getBlock().get() == &f)
            g->setBlock(nullptr);
    if (f.hpBar && f.hpBar->getParent())
        f.hpBar->removeFromParent();
}

}  // namespace

// Escort ------------------------------------------------------------------------------------------

namespace OnionGridBlock {

FortressPtr createOneCastle(const std::string& id, bool first, engine::Vec2 centre)
{
    auto f = Fortress::create(Fortress::Mode::Escort, id, false, first, centre);
    if (!f)
        return nullptr;
    // Only a lesson holds the monsters, and only the lesson lets them go: an opening that
    // finishes while one waits for the player must not release its hold.
    f->onOpen = [](Fortress&) { ++FromIndex; };
    BlockMng::blockList.pushBack(f);
    return f;
}

void create()
{
    // List and counter are cleared before the tollgate check, so another kind of tollgate keeps
    // nothing from an earlier escort.
    list.clear();
    FromIndex = 0;
    if (!GameScene::IsOnionGirl())
        return;
    buildPerPath([](int, const std::string& id, bool big, engine::Vec2 centre) {
        if (auto f = createOneCastle(id, big, centre))
            list.push_back(f);
    });
}

void playShowMonster()
{
    if (!list.empty())
        list.front()->playSpwan();
}

void playSpwan()
{
    // FromIndex counts openings and is used as a prefix of the list: with 2 of 3 opened,
    // fortresses 1 and 2 play. This matches the opened ones only as long as they open in path
    // order.
    for (int i = 0; i < FromIndex && i < static_cast<int>(list.size()); ++i)
        list[static_cast<size_t>(i)]->playSpwan();
}

// Asking has a side effect: the fortress that answers true counts as passed from then on, so the
// caller must keep the returned function and run it when the opening is due. The function is empty
// when no fortress answers, so test it before calling.
std::function<void()> tryOnionPass(int cell)
{
    for (const auto& f : list)
        if (f->tryOnionPass(cell)) {
            // The function may be run later; the weak pointer keeps it from holding the fortress
            // alive, and it does nothing once the fortress is gone.
            std::weak_ptr<Fortress> weak = f;
            return [weak] {
                if (auto self = weak.lock())
                    self->playSpwan();
            };
        }
    return nullptr;
}

}  // namespace OnionGridBlock

// Castle ------------------------------------------------------------------------------------------

namespace CastleBlock {

Bubble::Bubble()
{
    ccb_ = CCBNode::create(CCBResource::UI::QIPAO);
    ccb_->node()->setAnchorPoint({0.5f, 0.5f});
    ccb_->node()->setVisible(false);
    if (auto text = ccb_->outlet<engine::Label>("TTF1"))
        text->setString(" ");
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(ccb_->node(), 1000);
}

void Bubble::show()
{
    auto target = target_.lock();
    // State 1 is the silent state that setLastCastleBlock sets; nothing is shown until setState
    // gives another value.
    if (!ccb_ || !target || state_ == 1)
        return;
    static const char* kTexts[] = {"HintGuildInfo47", "HintGuildInfo48", "HintGuildInfo49"};
    auto node = ccb_->node();
    node->setPosition(target->getPosition() + engine::Vec2(50.f, 50.f));
    if (auto text = ccb_->outlet<engine::Label>("TTF1"))
        text->setString(Global::getMessage(kTexts[engine::Random::nextInt(0, 2)]));
    // The last fortress often stands in the top row at the right edge: its taunt would run off
    // the window over the clock and the pause button.
    GameBattleMain::keepClearOfTheTopBar(*node);
    node->setVisible(true);
    // Drops the hide timer of an earlier show. Without this, a bubble shown at 0 s and again at 2
    // s would vanish at 3.5 s instead of 5.5 s.
    node->stopAllActions();
    // The node owns the running action and the action owns this callback, so a strong pointer here
    // would make the node keep itself alive until the action ends.
    std::weak_ptr<engine::Node> weak = node;
    node->runAction(engine::Sequence::create({engine::DelayTime::create(3.5f), engine::CallFunc::create([weak] {
                                                  if (auto n = weak.lock())
                                                      n->setVisible(false);
                                              })}));
}

void Bubble::setVisible(bool visible)
{
    if (ccb_)
        ccb_->node()->setVisible(visible);
}

void Bubble::setLastCastleBlock(const FortressPtr& target)
{
    if (!target) {
        remove();
        return;
    }
    target_ = target;
    state_ = 1;
    setVisible(false);
}

// Final for this object: ccb_ is made only in the constructor, so after this show and setVisible
// do nothing. A new bubble needs a new Bubble.
void Bubble::remove()
{
    if (ccb_ && ccb_->node()->getParent())
        ccb_->node()->removeFromParent();
    ccb_.reset();
    target_.reset();
}

namespace {

void dropBubble()
{
    // The interface layer holds the node too, so releasing the pointer alone would leave the
    // bubble on screen; remove detaches it first.
    if (deleate)
        deleate->remove();
    deleate.reset();
}

// Castles open and fall from the last path down to path 1. With three fortresses dieNum starts at
// 4 and is 3 once path 3 has opened; that fall starts path 2's opening, which brings dieNum to 2
// when it completes. The fall at dieNum 1 finds no path below and ends the castle. The result is
// what die passes on: true takes the obstacle out of the registry.
bool fall(Fortress& f)
{
    // The last path's fortress may be brought down before its opening has finished: it counts as
    // open, or the finished opening would later make it attackable again and skew dieNum.
    f.finishOpening();
    freeCells(f);
    if (list.size() > 1) {
        // Has to follow finishOpening, because onOpen sets this flag to true.
        f.nowCanBeAttacked = false;
        if (GameScene::WaveDelegate)
            GameScene::WaveDelegate->setPathEnd(dieNum);
        if (dieNum - 1 > 0) {
            // dieNum is the falling path counted from 1, so the path below it is dieNum - 1 and
            // its index dieNum - 2: at dieNum 3 this is list[1], path 2. The condition above keeps
            // the index from going negative.
            const auto& next = list[static_cast<size_t>(dieNum - 2)];
            next->playSpwan();
            if (deleate)
                deleate->setLastCastleBlock(next);
            if (f.sprite)
                f.sprite->setVisible(false);
            f.showStartAct(dieNum);
            // It stays listed, hidden and unattackable: its path goes on spawning.
            return false;
        }
        dropBubble();
        dieNum = 0;
        // f is still used after this line, so the list must not hold its last reference; the
        // registry's entry goes only after true is returned.
        list.clear();
        deathPuff(f);
        winWhenEmpty(f);
        return true;
    }
    dropBubble();
    deathPuff(f);
    // A castle with a single fortress comes here. The size is read before the pop, so the
    // scheduler gets 1 and not 0.
    if (GameScene::WaveDelegate)
        GameScene::WaveDelegate->setPathEnd(static_cast<int>(list.size()));
    if (!list.empty())
        list.pop_back();
    if (!list.empty())
        list.back()->nowCanBeAttacked = true;
    else
        winWhenEmpty(f);
    return true;
}

}  // namespace

FortressPtr createOneCastle(const std::string& id, bool attackable, bool big, engine::Vec2 centre)
{
    auto f = Fortress::create(Fortress::Mode::Castle, id, attackable, big, centre);
    if (!f)
        return nullptr;
    // The fortress comes in as an argument because a captured FortressPtr, stored in the
    // fortress's own callback, would keep it alive for good.
    f->onOpen = [](Fortress& self) {
        --dieNum;
        self.nowCanBeAttacked = true;
        self.hideShield();
    };
    f->onDie = [](Fortress& self) { return fall(self); };
    BlockMng::blockList.pushBack(f);
    return f;
}

void create()
{
    list.clear();
    if (!GameScene::isCastle())
        return;
    const int paths = GameMap::getPathCount();
    // Only the last path's fortress is created attackable; the others become so through onOpen.
    buildPerPath([paths](int p, const std::string& id, bool big, engine::Vec2 centre) {
        if (auto f = createOneCastle(id, p == paths, big, centre))
            list.push_back(f);
    });
    // One above the last path means that none is open; each completed opening lowers it by one.
    dieNum = static_cast<int>(list.size()) + 1;
    dropBubble();
    deleate = std::make_shared<Bubble>();
    if (!list.empty())
        deleate->setLastCastleBlock(list.back());
    // Must come after setLastCastleBlock, which silences the bubble; state 0 lets show speak for
    // the first target.
    deleate->setState(0);
}

void playShowMonster()
{
    if (!list.empty())
        list.back()->playSpwan();
}

// Plays paths dieNum up to the last: at dieNum 2 of 3 these are paths 2 and 3, fallen but still
// listed ones included. At size + 1 the loop does not run, so no closed fortress is opened by a
// spawn. A single fortress is played without asking dieNum.
void playSpwan()
{
    if (list.size() > 1 && dieNum > 0) {
        for (size_t i = static_cast<size_t>(dieNum); i <= list.size(); ++i)
            list[i - 1]->playSpwan();
    } else if (list.size() == 1) {
        list.back()->playSpwan();
    }
}

// A fallen fortress stays listed while a lower path remains, so this turns true only when the last
// one standing has fallen.
bool isNoneCastle() { return list.empty(); }

void reset()
{
    if (GameScene::isCastle())
        dropBubble();
}

}  // namespace CastleBlock

// Endless -----------------------------------------------------------------------------------------

namespace CastleInfinite {

// Unlike the castle and escort fortresses, these are not added to BlockMng::blockList here, so
// clear has to free their cells and sprites itself.
void create()
{
    clear();
    if (!GameScene::IsInfinite())
        return;
    buildPerPath([](int, const std::string& id, bool big, engine::Vec2 centre) {
        if (auto f = Fortress::create(Fortress::Mode::Endless, id, false, big, centre))
            list.push_back(f);
    });
}

void playSpwan()
{
    // Searches from the last path down for one not yet started, opens it and books the next call.
    // With three paths, 3 opens first, then 2, then 1; the call after that finds none and books
    // nothing, which ends the chain.
    for (size_t p = list.size(); p >= 1; --p) {
        auto& f = list[p - 1];
        if (f->isOpening() || f->isOpen())
            continue;
        f->startOpening();
        // The next opening waits on the armature's clock, so the full pause holds it.
        f->getAnimation()->runAction(engine::Sequence::create(
            {engine::DelayTime::create(120.f), engine::CallFunc::create([] { CastleInfinite::playSpwan(); })}));
        if (GameScene::WaveDelegate)
            GameScene::WaveDelegate->setPathEnd(static_cast<int>(p) + 1);
        return;
    }
}

void playShowMonster(int path)
{
    // A closed fortress is left alone because playSpwan would start its opening ahead of the 120 s
    // schedule.
    if (path >= 1 && path <= static_cast<int>(list.size()))
        if (const auto& f = list[static_cast<size_t>(path - 1)]; f->isOpen())
            f->playSpwan();
}

int openCount()
{
    int n = 0;
    // A fortress counts from the start of its opening, not from its end.
    for (const auto& f : list)
        n += f->isOpening() || f->isOpen();
    return n;
}

void clear()
{
    for (const auto& f : list) {
        for (int id : f->containList)
            if (auto g = GridTable.find(id); g && g->getBlock().get() == f.get())
                g->setBlock(nullptr);
        if (f->sprite && f->sprite->getParent())
            f->sprite->removeFromParent();
    }
    list.clear();
}

}  // namespace CastleInfinite

// The tutorial guide's battle hooks with no lesson registered.
#include "guide/GuildHelper.hpp"

#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "engine/Layer.hpp"

#include <map>
#include <set>

namespace GuildHelper {
namespace {

std::shared_ptr<engine::Layer> mLayer;
std::map<std::string, std::function<void()>> mHandlers;
std::set<int> mDoneSteps;
int mUserSkillGrid = 0;

}  // namespace

engine::NodePtr create()
{
    if (!mLayer)
        mLayer = engine::Layer::create();
    // A battle scene that left the stage may still hold it.
    if (mLayer->getParent())
        mLayer->removeFromParentAndCleanup(false);
    return mLayer;
}

void GuildTollgate(long long /*tollgateId*/)
{
    mHandlers.clear();
    if (mLayer)
        mLayer->removeAllChildren();
}

void sendGuildMessage(const std::string& name)
{
    auto it = mHandlers.find(name);
    if (it == mHandlers.end())
        return;
    auto handler = std::move(it->second);
    mHandlers.erase(it);
    if (handler)
        handler();
}

void setGuildMessageHandler(const std::string& name, std::function<void()> handler) { mHandlers[name] = std::move(handler); }

bool IsGuildLvl() { return false; }

void initGuideSteps(const engine::Json& steps)
{
    mDoneSteps.clear();
    if (!steps.is_object())
        return;
    const std::string prefix = "Tollgate";
    for (const auto& [key, value] : steps.items()) {
        if (key.rfind(prefix, 0) != 0 || !value.is_number())
            continue;
        try {
            if (value.get<double>() == 1)
                mDoneSteps.insert(std::stoi(key.substr(prefix.size())));
        } catch (const std::exception&) {
            // A key that is no step number is no step of ours.
        }
    }
}

bool getIsGuildById(int n) { return mDoneSteps.count(n) > 0; }

void setTollateId(int n)
{
    mDoneSteps.insert(n);
    Server::SyncGuildStep("Tollgate" + std::to_string(n), 1);
}

int getUserSkillGrid() { return mUserSkillGrid; }
void setUserSkillGrid(int value) { mUserSkillGrid = value; }

bool getIsAddPower(int heroType) { return TollgateData::getCurrentID() == 2 && heroType == 4 && isAddPower; }

bool needGuildInenify() { return false; }
bool needGuildPvp(int /*step*/) { return false; }
bool needGuildActivity() { return false; }
bool needGuildGameScene() { return false; }
bool needGuildBuyLimitGoods() { return false; }
bool needGuildTreasure() { return false; }
bool needGuildEquipCompose() { return false; }

void reset()
{
    isShowMonster = true;
    isAddPower = false;
    mHandlers.clear();
    mDoneSteps.clear();
    mUserSkillGrid = 0;
    if (mLayer && mLayer->getParent())
        mLayer->removeFromParent();
    mLayer.reset();
}

}  // namespace GuildHelper

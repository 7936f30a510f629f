// A tower whose stats follow the buff holder's share operations, and the tables the buff tests read.
#pragma once
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tests/support/RecordingTower.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace towerbufftest {

class StatTower : public testsupport::RecordingTower {
public:
    double pAtt = 100, mAtt = 100, hit = 100, crit = 100, cd = 1, pDef = 100, mDef = 100;
    double damage = 40;
    float lastScale = 0;

    void increasePAttByPer(double p) override { pAtt *= 1 + p; }
    void decreasePAttByPer(double p) override { pAtt /= 1 + p; }
    void increaseMAttByPer(double p) override { mAtt *= 1 + p; }
    void decreaseMAttByPer(double p) override { mAtt /= 1 + p; }
    void increaseHitByPer(double p) override { hit *= 1 + p; }
    void decreaseHitByPer(double p) override { hit /= 1 + p; }
    void increaseCritByPer(double p) override { crit *= 1 + p; }
    void decreaseCritByPer(double p) override { crit /= 1 + p; }
    // Speed works on the cooldown, so a gain divides: 0.25 takes cd from 1 to 0.8, and the
    // matching decrease multiplies it back to 1.
    void increaseSpeedByPer(double p) override { cd /= 1 + p; }
    void decreaseSpeedByPer(double p) override { cd *= 1 + p; }
    void increasePDefByPer(double p) override { pDef *= 1 + p; }
    void decreasePDefByPer(double p) override { pDef /= 1 + p; }
    void increaseMDefByPer(double p) override { mDef *= 1 + p; }
    void decreaseMDefByPer(double p) override { mDef /= 1 + p; }
    void feverPlayScale(float scale) override { lastScale = scale; }
    double getDamage(int, int) const override { return damage; }
};

// The shipped tables (the counter table and the dizzy row among them).
class BuffTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs on tables that did
        // not load.
        const auto status = Data::load();
        ASSERT_TRUE(status.ok()) << status.message;
    }
    // Call it after SetUp has loaded the tables. The id is both the row's ID and its key in the
    // table.
    static void addRow(const std::string& id, int type, int flag, double number, double time, double percent = 0,
                       int target = 1, int stack = 0, const std::string& sustain = "", const std::string& trigger = "")
    {
        auto row = std::make_shared<Global::TowerBuffRecord>();
        row->ID = id;
        row->Type = type;
        row->Flag = flag;
        row->Target = target;
        row->Percent = percent;
        row->Number = number;
        row->Time = time;
        row->Superposition = stack;
        row->SustainEffect = sustain;
        row->TriggerEffect = trigger;
        Global::TowerBuff.insert(id, row);
    }
};

}  // namespace towerbufftest

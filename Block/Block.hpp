// The least an obstacle is for the map and the report until the obstacle code lands: its row, its
// kind and the cells it covers. The obstacle kinds (plain, interactive, traps, levers) replace it.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "data/Tables.hpp"

#include <memory>
#include <string>
#include <vector>

class Block {
public:
    // The obstacle of a BlockCsv row; nothing (logged) when the id has no row.
    [[nodiscard]] static BlockPtr create(const std::string& id);
    // `kind` is the interaction code the obstacle answers (IsInteractionOrNot, 3 for sealed towers).
    Block(std::shared_ptr<const Global::BlockCsvRecord> row, int kind);
    virtual ~Block() = default;

    std::string ID;                 // its BlockCsv row id
    std::vector<int> containList;   // the GridIDs it covers, its own cell first

    const Global::BlockCsvRecord& getCsv() const { return *row_; }
    int getIfCanInteraction() const { return kind_; }
    // Takes it off every cell it covers and out of the obstacle registry.
    virtual void clear();
    // A plain destructible obstacle can be the towers' target.
    [[nodiscard]] virtual bool getCanBeAttacked() const { return kind_ == 0; }
    // The aiming mark.
    virtual void beSkillSelected() { skillSelect_ = true; }
    virtual void resetColor() { skillSelect_ = false; }
    [[nodiscard]] bool getSkillSelect() const { return skillSelect_; }

private:
    std::shared_ptr<const Global::BlockCsvRecord> row_;
    int kind_ = 0;
    bool skillSelect_ = false;
};

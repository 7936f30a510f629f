// The least a monster is for the map's ice walls until the monster code lands: whether it left the
// battle, and its stop count (a held monster walks again when its last stop is lifted).
#pragma once
#include <memory>
#include <string>

class Monster;
using MonsterPtr = std::shared_ptr<Monster>;

class Monster {
public:
    virtual ~Monster() = default;

    std::string ID;         // its MonsterCsv id
    bool mDeleted = false;  // true once it has left the battle

    void stopMoving() { ++stops_; }
    void continueMoving()
    {
        if (stops_ > 0)
            --stops_;
    }
    bool isMoving() const { return stops_ == 0; }

private:
    int stops_ = 0;
};

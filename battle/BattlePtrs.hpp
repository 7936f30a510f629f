// The battle's shared object handles, declared once so headers need not include each other.
#pragma once
#include <memory>

class Grid;
using GridPtr = std::shared_ptr<Grid>;
class Tower;
using TowerPtr = std::shared_ptr<Tower>;
class Block;
using BlockPtr = std::shared_ptr<Block>;
class RoadGrid;
using RoadGridPtr = std::shared_ptr<RoadGrid>;
class Monster;
using MonsterPtr = std::shared_ptr<Monster>;

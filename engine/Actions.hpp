// Every action the game runs on its nodes, in one include: timed, curved, instant, composite, eased.
#pragma once
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/ActionPath.hpp"
#include "engine/Easing.hpp"

// The lessons of tollgates 2, 3, 4 and 12.
#include "guide/LessonKit.hpp"

namespace GuildHelper {

void addEarlyLessons(LessonTable& /*table*/) {}

}  // namespace GuildHelper

// The lesson of tollgate 1.
#include "guide/LessonKit.hpp"

namespace GuildHelper {

void addLesson1(LessonTable& /*table*/) {}

}  // namespace GuildHelper

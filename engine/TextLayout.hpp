// Breaking text into lines and placing them in a box, measured by the backend's font metrics.
#pragma once
#include "engine/Renderer.hpp"
#include "engine/Types.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextLine {
    std::string text;
    float width = 0.f;
    Vec2 origin;   // bottom-left corner of the line's box in the label's space (y up)
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    Size size;         // the box the label takes: the dimensions when given, else the text's own extent
    float lineHeight = 0.f;
};

// Lines of `text` no wider than `maxWidth` (0 or less: no limit). Breaks at '\n', at spaces
// between words, and between two wide (CJK) characters or a wide character and a word; a word
// wider than the line is cut between characters. A line never ends or starts inside a UTF-8
// character, and the spaces a line breaks at are dropped.
std::vector<std::string> wrapText(FontMetrics& metrics, const FontStyle& style, std::string_view text, float maxWidth);

// The widest word of `text` (a run of narrow characters between spaces, line breaks and wide
// characters): what wrapping can only cut between its letters.
float widestWord(FontMetrics& metrics, const FontStyle& style, std::string_view text);

// Wraps to `dimensions.width` (when above 0) and places the lines. A dimensions height above 0
// fixes the box height and the vertical alignment places the block in it; otherwise the box is as
// tall as the lines. Without a width the box is as wide as the widest line.
TextLayoutResult layoutText(FontMetrics& metrics, const FontStyle& style, std::string_view text, Size dimensions,
                            TextHAlign hAlign, TextVAlign vAlign);

} // namespace engine

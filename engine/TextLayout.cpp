// Line breaking for labels: words, CJK characters and whole UTF-8 characters only.
#include "engine/TextLayout.hpp"

#include "engine/Utf8.hpp"

#include <algorithm>

namespace engine {
namespace {

struct Token {
    enum class Kind { Space, Word, Wide };
    Kind kind;
    size_t begin;   // byte offsets in the paragraph
    size_t end;
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

std::vector<Token> tokenize(std::string_view para)
{
    std::vector<Token> out;
    const auto bounds = utf8Boundaries(para);
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        const size_t b = bounds[i], e = bounds[i + 1];
        const auto cps = decodeUtf8(para.substr(b, e - b));
        const char32_t c = cps.empty() ? U'\uFFFD' : cps.front();
        const Token::Kind kind = isSpace(c) ? Token::Kind::Space
                                 : isWideCodepoint(c) ? Token::Kind::Wide
                                                      : Token::Kind::Word;
        // Runs of spaces and of narrow characters stay together; each wide character stands alone.
        if (!out.empty() && out.back().kind == kind && kind != Token::Kind::Wide)
            out.back().end = e;
        else
            out.push_back({kind, b, e});
    }
    return out;
}

class Breaker {
public:
    Breaker(FontMetrics& m, const FontStyle& s, std::string_view para, float maxWidth, std::vector<std::string>& out)
        : metrics_(m), style_(s), para_(para), max_(maxWidth), out_(out)
    {
    }

    void run()
    {
        const std::vector<Token> tokens = tokenize(para_);
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            if (t.kind == Token::Kind::Space) {
                // Spaces after a wrap are dropped; spaces that open a paragraph are kept.
                if (hasLine_ || !wrapped_)
                    open(t.begin);
                continue;
            }
            if (!hasLine_) {
                open(t.begin);
            }
            if (fits(lineStart_, t.end)) {
                i = lastFitting(tokens, i);
                contentEnd_ = tokens[i].end;
                continue;
            }
            if (contentEnd_ > lineStart_) {
                flush();
                open(t.begin);
                if (fits(t.begin, t.end)) {
                    contentEnd_ = t.end;
                    continue;
                }
            }
            splitByCharacters(t);
        }
        // The paragraph's last line, even when empty (a blank line between two '\n').
        size_t end = hasLine_ ? para_.size() : lineStart_;
        out_.emplace_back(para_.substr(lineStart_, end - lineStart_));
    }

private:
    void open(size_t at)
    {
        if (hasLine_)
            return;
        hasLine_ = true;
        lineStart_ = contentEnd_ = at;
    }

    // The last word or wide character from `from` (which fits) that still ends the line inside the
    // width. A line grows with each character, so the first one that overflows is found by
    // doubling the step and halving back: a few measures a line instead of one per character,
    // which a line of Chinese text, one token a character, would need.
    size_t lastFitting(const std::vector<Token>& tokens, size_t from) const
    {
        std::vector<size_t> ends;   // the words and wide characters after `from`, in order
        size_t good = 0;            // how many of them fit
        size_t bad = 0;             // the count of the first known to overflow (0: none yet)
        auto candidate = [&](size_t n) {
            while (ends.size() < n) {
                const size_t next = ends.empty() ? from + 1 : ends.back() + 1;
                size_t k = next;
                while (k < tokens.size() && tokens[k].kind == Token::Kind::Space)
                    ++k;
                if (k >= tokens.size())
                    return false;
                ends.push_back(k);
            }
            return true;
        };
        for (size_t step = 1;; step *= 2) {
            const size_t n = good + step;
            if (!candidate(n)) {
                bad = ends.size() + 1;
                break;
            }
            if (!fits(lineStart_, tokens[ends[n - 1]].end)) {
                bad = n;
                break;
            }
            good = n;
        }
        while (bad - good > 1) {
            const size_t n = good + (bad - good) / 2;
            if (fits(lineStart_, tokens[ends[n - 1]].end))
                good = n;
            else
                bad = n;
        }
        return good == 0 ? from : ends[good - 1];
    }

    bool fits(size_t b, size_t e) const { return metrics_.measure(style_, para_.substr(b, e - b)).width <= max_; }

    void flush()
    {
        out_.emplace_back(para_.substr(lineStart_, contentEnd_ - lineStart_));
        hasLine_ = false;
        wrapped_ = true;
        lineStart_ = contentEnd_;
    }

    // A word wider than the line: as many whole characters per line as fit, at least one.
    void splitByCharacters(const Token& t)
    {
        const auto bounds = utf8Boundaries(para_.substr(t.begin, t.end - t.begin));
        for (size_t i = 0; i + 1 < bounds.size(); ++i) {
            const size_t ce = t.begin + bounds[i + 1];
            if (contentEnd_ > lineStart_ && !fits(lineStart_, ce)) {
                flush();
                open(t.begin + bounds[i]);
            }
            contentEnd_ = ce;
        }
    }

    FontMetrics& metrics_;
    const FontStyle& style_;
    std::string_view para_;
    float max_;
    std::vector<std::string>& out_;
    bool hasLine_ = false;
    bool wrapped_ = false;
    size_t lineStart_ = 0;
    size_t contentEnd_ = 0;
};

} // namespace

std::vector<std::string> wrapText(FontMetrics& metrics, const FontStyle& style, std::string_view text, float maxWidth)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view para = text.substr(start, end - start);
        if (!para.empty() && para.back() == '\r')
            para.remove_suffix(1);
        if (maxWidth > 0.f)
            Breaker(metrics, style, para, maxWidth, lines).run();
        else
            lines.emplace_back(para);
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

float widestWord(FontMetrics& metrics, const FontStyle& style, std::string_view text)
{
    float widest = 0.f;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t nl = text.find('\n', start);
        const std::string_view para = text.substr(start, (nl == std::string_view::npos ? text.size() : nl) - start);
        for (const Token& t : tokenize(para))
            if (t.kind == Token::Kind::Word)
                widest = std::max(widest, metrics.measure(style, para.substr(t.begin, t.end - t.begin)).width);
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return widest;
}

TextLayoutResult layoutText(FontMetrics& metrics, const FontStyle& style, std::string_view text, Size dimensions,
                            TextHAlign hAlign, TextVAlign vAlign)
{
    TextLayoutResult r;
    r.lineHeight = metrics.lineHeight(style);
    float widest = 0.f;
    for (auto& s : wrapText(metrics, style, text, dimensions.width)) {
        TextLine line;
        line.width = s.empty() ? 0.f : metrics.measure(style, s).width;
        line.text = std::move(s);
        widest = std::max(widest, line.width);
        r.lines.push_back(std::move(line));
    }
    const float blockH = r.lineHeight * static_cast<float>(r.lines.size());
    r.size.width = dimensions.width > 0.f ? dimensions.width : widest;
    r.size.height = dimensions.height > 0.f ? dimensions.height : blockH;

    float top = r.size.height;
    if (vAlign == TextVAlign::Center)
        top = (r.size.height + blockH) * 0.5f;
    else if (vAlign == TextVAlign::Bottom)
        top = blockH;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        TextLine& line = r.lines[i];
        float x = 0.f;
        if (hAlign == TextHAlign::Center)
            x = (r.size.width - line.width) * 0.5f;
        else if (hAlign == TextHAlign::Right)
            x = r.size.width - line.width;
        line.origin = {x, top - r.lineHeight * static_cast<float>(i + 1)};
    }
    return r;
}

} // namespace engine

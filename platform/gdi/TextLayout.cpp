/*
 * Places text in a rectangle without drawing it. Prefix marks are stripped first, because the
 * lines are index ranges into the stripped text, not the caller's. The stripped text is then
 * measured once into running offsets, so that the width of a range is one subtraction while lines
 * are broken. Last, each line gets its left edge from its own width and its top from a running y.
 */
#include "platform/gdi/TextLayout.h"

#include <algorithm>

namespace {

// Fills text and underlined in step, one flag for each character kept: "a&&b&c" gives "a&bc" with
// the flags 0, 0, 0, 1.
void removePrefixes(std::u32string_view text, bool keepPrefixes, bool singleLine, TextLayout& out)
{
    out.text.reserve(text.size());
    out.underlined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool underline = false;
        // Stepping past the mark makes the next character ordinary text, which is how the second
        // "&" of a pair survives without being read as a mark itself.
        if (!keepPrefixes && text[i] == U'&' && i + 1 < text.size()) {
            ++i;
            underline = text[i] != U'&';
        }
        // This comes after the mark is handled, so a line break behind a mark is dropped together
        // with the mark.
        if (singleLine && (text[i] == U'\r' || text[i] == U'\n')) {
            continue;
        }
        out.text += text[i];
        out.underlined.push_back(underline ? 1 : 0);
    }
}

bool isBreakingSpace(char32_t c)
{
    return c == U' ' || c == U'\t';
}

bool isLineEnd(char32_t c)
{
    return c == U'\n' || c == U'\r';
}

// Where each character starts: offsets[i] is the width of text[0, i).
std::vector<long long> characterOffsets(std::u32string_view text,
                                        const CharacterWidth& characterWidth)
{
    // One entry more than there are characters, so that a range reaching the end of the text has
    // an offset to subtract from.
    std::vector<long long> offsets(text.size() + 1, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        offsets[i + 1] = offsets[i] + characterWidth(text[i]);
    }
    return offsets;
}

// Breaks one paragraph [begin, end) into lines no wider than the limit,
// between words; the spaces at a break belong to neither line.
void breakParagraph(const std::vector<long long>& offsets, std::u32string_view text,
                    std::size_t begin, std::size_t end, long long limit,
                    std::vector<TextLine>& lines)
{
    const auto width = [&](std::size_t from, std::size_t to) {
        return offsets[to] - offsets[from];
    };
    // Counts the spaces before a word as part of the step to its end. At the end of the paragraph
    // it returns its argument, which stops the loop below.
    const auto nextWordEnd = [&](std::size_t from) {
        while (from < end && isBreakingSpace(text[from])) {
            ++from;
        }
        while (from < end && !isBreakingSpace(text[from])) {
            ++from;
        }
        return from;
    };
    // With characters 10 wide and a limit of 50, "ab cd ef" gives [0, 5) of width 50 and [6, 8) of
    // width 20. The caller passes begin < end, so each round moves start forward.
    std::size_t start = begin;
    do {
        // The first word stays on the line however wide it is.
        std::size_t lineEnd = nextWordEnd(start);
        for (std::size_t next = nextWordEnd(lineEnd);
             next != lineEnd && width(start, next) <= limit; next = nextWordEnd(lineEnd)) {
            lineEnd = next;
        }
        lines.push_back(TextLine{start, lineEnd, width(start, lineEnd)});
        start = lineEnd;
        while (start < end && isBreakingSpace(text[start])) {
            ++start;
        }
    } while (start < end);
}

std::vector<TextLine> breakLines(std::u32string_view text, unsigned format, long long limit,
                                 const CharacterWidth& characterWidth)
{
    const std::vector<long long> offsets = characterOffsets(text, characterWidth);
    std::vector<TextLine> lines;
    if (text.empty()) {
        return lines;
    }
    if ((format & DT_SINGLELINE) != 0) {
        lines.push_back(TextLine{0, text.size(), offsets[text.size()]});
        return lines;
    }
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = begin;
        while (end < text.size() && !isLineEnd(text[end])) {
            ++end;
        }
        if ((format & DT_WORDBREAK) != 0 && end > begin) {
            breakParagraph(offsets, text, begin, end, limit, lines);
        } else {
            lines.push_back(TextLine{begin, end, offsets[end] - offsets[begin]});
        }
        // "\r\n" is one line end; a trailing one starts no other line.
        begin = end;
        // "a\r\n\nb" gives [0, 1), the empty line [3, 3) and [4, 5).
        if (begin < text.size() && text[begin] == U'\r') {
            ++begin;
        }
        if (begin < text.size() && text[begin] == U'\n' &&
            (begin == end || text[begin - 1] == U'\r')) {
            ++begin;
        }
    }
    return lines;
}

// The first line's top: single-line text may sit in the middle or at the
// bottom of the rectangle.
long long firstLineTop(const RECT& rect, unsigned format, int lineHeight)
{
    // DT_BOTTOM wins when both flags are set. A line taller than the rectangle gets a top above
    // it.
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_BOTTOM) != 0) {
            return static_cast<long long>(rect.bottom) - lineHeight;
        }
        if ((format & DT_VCENTER) != 0) {
            return rect.top + (static_cast<long long>(rect.bottom) - rect.top - lineHeight) / 2;
        }
    }
    return rect.top;
}

long long lineLeft(const RECT& rect, unsigned format, long long width)
{
    if ((format & DT_CENTER) != 0) {
        return rect.left + (static_cast<long long>(rect.right) - rect.left - width) / 2;
    }
    if ((format & DT_RIGHT) != 0) {
        return rect.right - width;
    }
    return rect.left;
}

} // namespace

TextLayout layOutText(std::u32string_view text, const RECT& rect, unsigned format, int lineHeight,
                      const CharacterWidth& characterWidth)
{
    TextLayout layout;
    removePrefixes(text, (format & DT_NOPREFIX) != 0, (format & DT_SINGLELINE) != 0, layout);
    const long long limit = static_cast<long long>(rect.right) - rect.left;
    layout.lines = breakLines(layout.text, format, limit, characterWidth);

    const long long top = firstLineTop(rect, format, lineHeight);
    long long y = top;
    for (TextLine& line : layout.lines) {
        line.left = lineLeft(rect, format, line.width);
        line.top = y;
        y += lineHeight;
        layout.width = std::max(layout.width, line.width);
    }
    layout.height = static_cast<long long>(layout.lines.size()) * lineHeight;
    layout.bottom = top - rect.top + layout.height;
    return layout;
}

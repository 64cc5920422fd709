#pragma once

#include <QString>

#include <optional>

// Where the reference suggestions pop-up goes, from measures the view takes: the body field's
// origin on the screen, the layout of the text before the cursor (laid out in the body style,
// wrapped at the field's width; a single space when there is none), the top of the edit
// command bar and the screen's width. All in logical pixels.
struct SuggestionsPlacementInput {
    double fieldX = 0;
    double fieldY = 0;
    double lastLineWidth = 0;
    double lastLineHeight = 0;
    double textHeight = 0;  // rounded up here
    double editBarTop = 0;
    double screenWidth = 0;
    double listHeight = 256;  // last measured height of the list
};

struct SuggestionsPlacement {
    static constexpr double kMaxWidth = 300;
    static constexpr double kMaxHeight = 256;
    static constexpr double kRightMargin = 8;
    static constexpr double kMinRoomBelow = 70;

    // Either `left` is the left edge, or (alignRight) the pop-up's right edge is `right` from
    // the screen's right edge.
    bool alignRight = false;
    double left = 0;
    double right = 0;
    double top = 0;
    bool above = false;  // placed above the cursor line

    // None when a measure is missing (not a finite number).
    static std::optional<SuggestionsPlacement> place(const SuggestionsPlacementInput& input);

    // What to lay out to measure the cursor's place: the text before the cursor, or a space.
    static QString textToMeasure(const QString& textBeforeCursor);

    friend bool operator==(const SuggestionsPlacement&, const SuggestionsPlacement&) = default;
};

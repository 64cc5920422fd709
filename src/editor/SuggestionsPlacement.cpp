/*
 * Computes the pop-up's screen position from the view's measures, or nothing when any measure is
 * not finite. It places the pop-up at the cursor's horizontal position unless its maximum width
 * would cross the screen's right edge, and below the cursor line unless less than the minimum room
 * is left above the edit bar.
 */
#include "editor/SuggestionsPlacement.h"

#include <cmath>
#include <initializer_list>

std::optional<SuggestionsPlacement> SuggestionsPlacement::place(
    const SuggestionsPlacementInput& input) {
    for (const double v :
         {input.fieldX, input.fieldY, input.lastLineWidth, input.lastLineHeight, input.textHeight,
          input.editBarTop, input.screenWidth, input.listHeight}) {
        if (!std::isfinite(v)) {
            return std::nullopt;
        }
    }
    SuggestionsPlacement placement;
    const double textHeight = std::ceil(input.textHeight);
    // The left edge sits 4 pixels before the end of the cursor's line.
    const double left = input.fieldX + input.lastLineWidth - 4;
    if (left + kMaxWidth > input.screenWidth) {
        placement.alignRight = true;
        placement.right = kRightMargin;
    } else {
        placement.left = left;
    }
    const double roomBelow = input.editBarTop - textHeight - input.fieldY;
    if (roomBelow < kMinRoomBelow) {
        placement.above = true;
        // Above: the list's bottom ends 2 pixels over the top of the cursor's line, using the last
        // measured list height.
        placement.top = input.fieldY + textHeight - input.lastLineHeight - input.listHeight - 2;
    } else {
        placement.top = input.fieldY + textHeight + 2;
    }
    return placement;
}

QString SuggestionsPlacement::textToMeasure(const QString& textBeforeCursor) {
    return textBeforeCursor.isEmpty() ? QStringLiteral(" ") : textBeforeCursor;
}

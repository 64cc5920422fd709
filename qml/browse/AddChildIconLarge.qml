import QtQuick
import Cardloom

// The add-child glyph of the card view's bar: glyph size 22 with a "+" of font size 14.
AddChildIcon {
    size: 22
    plusSize: 14
}

#pragma once

#include <QStringView>

// The patterns of the body mark-up, written as ECMAScript regular expressions. TextParser
// matches them with hand-written matchers that follow these semantics exactly: each is tried as
// an anchored match at the parser's offset; "." matches any code unit but "\n", "\r", U+2028 and
// U+2029 (except in the formula pattern, which is dot-all); "^" matches only at offset 0; "\s"
// is ECMAScript whitespace. The strings themselves appear in ParseException messages.

// A bullet mark: at offset 0 or a run of line breaks, optional whitespace, then "* ".
struct ListText {
    static constexpr QStringView pattern = u"(\\n+|^)\\s*\\* ";
};

struct BoldItalicText {
    static constexpr QStringView pattern = u"\\*\\*\\*(.+?)\\*\\*\\*";
};

struct BoldText {
    static constexpr QStringView pattern = u"\\*\\*(.+?)\\*\\*";
    static constexpr QStringView mark = u"\\*\\*";
};

struct ItalicText {
    static constexpr QStringView pattern = u"\\*(.+?)\\*";
    static constexpr QStringView mark = u"\\*";
};

struct ReferenceText {
    static constexpr QStringView pattern = u"\\[\\[.*?\\]\\]";
};

// A LaTeX formula (dot-all: it may span lines).
struct LatexText {
    static constexpr QStringView pattern = u"\\$\\$.*?\\$\\$";
};

// A run of plain text: anything but "*", space, "[", "]", line break and "$".
struct PlainText {
    static constexpr QStringView pattern = u"[^* \\[\\]\\n\\$]+";
};

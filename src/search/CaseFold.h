#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The case folding of a case-insensitive ECMAScript regular expression without the unicode
// flag, which is how search words match text: each UTF-16 unit is compared through its
// canonical form, the unit's upper case when that is one unit long and does not turn a
// non-ASCII unit into an ASCII one (so "ß", whose upper case is "SS", and the long s, whose
// upper case is "S", stand for themselves). Surrogates stand for themselves, so characters
// outside the Basic Multilingual Plane never match across case.
namespace CaseFold {

char16_t canonical(char16_t unit);

// Every unit replaced by its canonical form; the length stays the same.
QString fold(QStringView text);

// The two texts match unit by unit, ignoring case as above.
bool equal(QStringView a, QStringView b);

// True when the text holds a surrogate that is not part of a pair.
bool hasLoneSurrogate(QStringView text);

// UTF-8 for byte-wise searching in which only ASCII letters still differ in case: every
// non-ASCII unit is replaced by its canonical form (never ASCII), ASCII is left as it is. Two
// such texts match exactly where their UTF-16 texts match under `equal`, comparing ASCII letters
// without case. The text must hold no lone surrogate.
QByteArray searchBytes(QStringView text);

// The same for text that is already UTF-8. Returns the bytes themselves (shared, no copy) when
// folding changes nothing; invalid UTF-8 is decoded as QString::fromUtf8 decodes it first.
QByteArray searchBytes(const QByteArray& utf8);

}  // namespace CaseFold

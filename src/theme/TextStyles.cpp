/*
 * Builds the app's text styles from a fixed type scale and the current theme's colours, and hands
 * them to QML as plain maps. scaleOf gives size, weight, letter spacing and whether the secondary
 * colour applies; style combines that with ThemeService::theme, and the modifiers light, normal
 * and bold take a style and return an altered copy. The QML-facing members read the dark flag from
 * AppTheme on every call, and themeChanged is forwarded as stylesChanged so property bindings
 * fetch fresh maps. Maps that come back from QML are turned into a TextStyle again by fromQml,
 * where an absent or empty value means the plain style.
 */
#include "theme/TextStyles.h"

#include "shell/FeatureToggle.h"
#include "theme/AppTheme.h"

#include <QQmlEngine>

namespace {

struct Scale {
    int pixelSize;
    int weight;
    qreal letterSpacing;
    bool secondary;  // drawn in the secondary text colour (the 2014 palette's 54 % / 70 %)
};

// The Material type scale (2018 sizes and weights, 2014 colours).
Scale scaleOf(TextStyles::Base base) {
    using B = TextStyles::Base;
    switch (base) {
        case B::Headline4:
            return {34, 400, 0.25, true};
        case B::Headline5:
            return {24, 400, 0.0, false};
        case B::Headline6:
            return {20, 500, 0.15, false};
        case B::Subtitle1:
            return {16, 400, 0.15, false};
        case B::Subtitle2:
            return {14, 500, 0.1, false};
        case B::BodyText1:
            return {16, 400, 0.5, false};
        case B::BodyText2:
            return {14, 400, 0.25, false};
        case B::Caption:
            return {12, 400, 0.4, true};
        case B::Overline:
            return {10, 400, 1.5, false};
    }
    // Reached only for a value outside the enum, e.g. one cast from an integer; it equals the
    // plain 14 px, weight 400 style.
    return {14, 400, 0.0, false};
}

QFont nunito(int pixelSize, int weight, qreal letterSpacing) {
    QFont font(ThemeService::kFontFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Zero spacing is left unset, so the font keeps its default spacing rather than an explicit
    // absolute zero.
    if (letterSpacing != 0.0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    return font;
}

}  // namespace

QVariantMap TextStyle::toVariant() const {
    return {{QStringLiteral("font"), font},
            {QStringLiteral("color"), color},
            {QStringLiteral("lineHeight"), lineHeight}};
}

TextStyle TextStyle::fromVariant(const QVariant& value) {
    const QVariantMap map = value.toMap();
    TextStyle style;
    style.font = map.value(QStringLiteral("font")).value<QFont>();
    style.color = map.value(QStringLiteral("color")).value<QColor>();
    // A map without lineHeight gives 1.0; a missing font or colour gives a default QFont or an
    // invalid QColor.
    style.lineHeight = map.value(QStringLiteral("lineHeight"), 1.0).toReal();
    return style;
}

TextStyles::TextStyles() {
    // Forwarding this signal is what makes every property that notifies stylesChanged re-read when
    // light and dark switch.
    connect(AppTheme::instance(), &AppTheme::themeChanged, this, &TextStyles::stylesChanged);
}

TextStyles* TextStyles::instance() {
    static TextStyles* styles = [] {
        auto* s = new TextStyles;
        QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
        return s;
    }();
    return styles;
}

TextStyles* TextStyles::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

TextStyle TextStyles::style(Base base, bool dark) {
    // Example: Caption in the dark theme is 12 px, weight 400, spacing 0.4, and since it is marked
    // secondary it takes theme.secondaryText, white at 70 %.
    const Scale scale = scaleOf(base);
    const ThemeData theme = ThemeService::theme(dark);
    return {nunito(scale.pixelSize, scale.weight, scale.letterSpacing),
            scale.secondary ? theme.secondaryText : theme.textColor, 1.0};
}

TextStyle TextStyles::plainStyle(bool dark) {
    return {nunito(14, 400, 0.0), ThemeService::theme(dark).textColor, 1.0};
}

TextStyle TextStyles::cardContentStyle(bool dark, bool largeScreen) {
    // Starts from Subtitle1 for its colour and spacing 0.15, then overrides the size to 15 and the
    // weight to Normal.
    TextStyle s = style(Base::Subtitle1, dark);
    s.font.setPixelSize(15);
    s.font.setWeight(QFont::Normal);
    s.lineHeight = largeScreen ? 1.5 : 1.4;
    return s;
}

TextStyle TextStyles::light(TextStyle s, bool dark) {
    // Caption is marked secondary, so light recolours any style to the secondary text colour;
    // normal below takes BodyText2's primary text colour.
    s.color = style(Base::Caption, dark).color;
    return s;
}

TextStyle TextStyles::normal(TextStyle s, bool dark) {
    s.color = style(Base::BodyText2, dark).color;
    return s;
}

TextStyle TextStyles::bold(TextStyle s) {
    s.font.setWeight(QFont::Bold);
    return s;
}

bool TextStyles::dark() const {
    return AppTheme::instance()->isDark();
}

QVariantMap TextStyles::current(Base base) const {
    return style(base, dark()).toVariant();
}

QVariantMap TextStyles::cardContent() const {
    return cardContentStyle(dark(), FeatureToggle::isLargeScreen()).toVariant();
}

QVariantMap TextStyles::plain() const {
    return plainStyle(dark()).toVariant();
}

TextStyle TextStyles::fromQml(const QVariant& value) const {
    // Undefined, null or an empty map means the modifier was called with nothing, so it starts
    // from the plain style: S.bold() gives a bold 14 px plain text.
    if (!value.isValid() || value.isNull() || value.toMap().isEmpty()) {
        return plainStyle(dark());
    }
    return TextStyle::fromVariant(value);
}

QVariantMap TextStyles::light(const QVariant& value) const {
    return light(fromQml(value), dark()).toVariant();
}

QVariantMap TextStyles::normal(const QVariant& value) const {
    return normal(fromQml(value), dark()).toVariant();
}

QVariantMap TextStyles::bold(const QVariant& value) const {
    return bold(fromQml(value)).toVariant();
}

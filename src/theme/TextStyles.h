#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantMap>

class QJSEngine;
class QQmlEngine;

// One text style: font (pixel size, weight, letter spacing), colour and proportional line height.
struct TextStyle {
    QFont font;
    QColor color;
    qreal lineHeight = 1.0;

    // The QML form: {font, color, lineHeight}.
    QVariantMap toVariant() const;
    static TextStyle fromVariant(const QVariant& value);
};

// The text styles every screen uses, all in Nunito, coloured for the current theme. In QML it is
// the singleton `S`:
//
//     Text {
//         text: Tr.t("Settings")
//         font: S.headline6.font
//         color: S.headline6.color
//     }
//     Text { font: S.bold(S.caption).font; color: S.light(S.bodyText2).color }
//     Text {  // a card body
//         font: S.cardContent.font; color: S.cardContent.color
//         lineHeightMode: Text.ProportionalHeight; lineHeight: S.cardContent.lineHeight
//     }
//
// Every style property re-evaluates when the theme changes.
class TextStyles : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(S)
    QML_SINGLETON
    Q_PROPERTY(QVariantMap headline4 READ headline4 NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap headline5 READ headline5 NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap headline6 READ headline6 NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap subtitle1 READ subtitle1 NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap subtitle2 READ subtitle2 NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap bodyText1 READ bodyText1 NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap bodyText2 READ bodyText2 NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap caption READ caption NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap overline READ overline NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap cardContent READ cardContent NOTIFY stylesChanged)
    Q_PROPERTY(QVariantMap plain READ plain NOTIFY stylesChanged)
public:
    enum class Base {
        Headline4,  // medium headline, 34
        Headline5,  // small headline, 24
        Headline6,  // large title, 20
        Subtitle1,  // medium title, 16
        Subtitle2,  // small title, 14
        BodyText1,  // large body, 16
        BodyText2,  // medium body, 14
        Caption,    // small body, 12
        Overline,   // small label, 10
    };

    static TextStyles* instance();
    static TextStyles* create(QQmlEngine*, QJSEngine*);

    // The styles themselves, for C++ painters and tests.
    static TextStyle style(Base base, bool dark);
    // A plain Nunito style (the start of a modifier applied to no style).
    static TextStyle plainStyle(bool dark);
    // Card bodies: the medium title at 15, weight 400, line height 1.5 on large screens and
    // 1.4 on phones.
    static TextStyle cardContentStyle(bool dark, bool largeScreen);
    // The modifiers: `light` takes the small body colour, `normal` the medium body colour,
    // `bold` weight 700.
    static TextStyle light(TextStyle style, bool dark);
    static TextStyle normal(TextStyle style, bool dark);
    static TextStyle bold(TextStyle style);

    QVariantMap headline4() const { return current(Base::Headline4); }
    QVariantMap headline5() const { return current(Base::Headline5); }
    QVariantMap headline6() const { return current(Base::Headline6); }
    QVariantMap subtitle1() const { return current(Base::Subtitle1); }
    QVariantMap subtitle2() const { return current(Base::Subtitle2); }
    QVariantMap bodyText1() const { return current(Base::BodyText1); }
    QVariantMap bodyText2() const { return current(Base::BodyText2); }
    QVariantMap caption() const { return current(Base::Caption); }
    QVariantMap overline() const { return current(Base::Overline); }
    QVariantMap cardContent() const;
    QVariantMap plain() const;

    // The modifiers for QML: each takes a style object (or nothing, for a plain style) and
    // returns the modified copy.
    Q_INVOKABLE QVariantMap light(const QVariant& style = QVariant()) const;
    Q_INVOKABLE QVariantMap normal(const QVariant& style = QVariant()) const;
    Q_INVOKABLE QVariantMap bold(const QVariant& style = QVariant()) const;

signals:
    void stylesChanged();

private:
    TextStyles();
    QVariantMap current(Base base) const;
    TextStyle fromQml(const QVariant& style) const;
    bool dark() const;
};

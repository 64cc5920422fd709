/*
 * Checks how the theme singleton resolves a mode text and the system colour scheme into light or
 * dark colours, and how the text styles follow it. Parsing and stored-mode rules are tested on
 * ThemeService's static helpers. The AppTheme tests set the system scheme with
 * setSystemDarkForTesting, then set a mode, then read colours, signals and the status-bar choice.
 * cleanup clears both the system scheme and the platform set for testing after each test. Later
 * tests pin shape constants, text contrast on surfaces, the type scale and its modifiers, and
 * styles read through QML.
 */
#include "model/GlobalState.h"
#include "shell/FeatureToggle.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"
#include "theme/AppFonts.h"
#include "theme/AppTheme.h"
#include "theme/TextStyles.h"
#include "theme/ThemeService.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QTextLayout>
#include <cmath>

// Links the statically built QML module so the inline QML in stylesInQml can import it.
Q_IMPORT_QML_PLUGIN(CardloomPlugin)

using B = TextStyles::Base;

// Tests share the AppTheme and TextStyles singletons, so each one sets the mode it needs rather
// than relying on the previous test.
class TestTheme : public QObject {
    Q_OBJECT

    AppTheme& theme() { return *AppTheme::instance(); }

private slots:
    // Loads the bundled fonts first, so style fonts match the real face in typeScale and in the
    // fallback test.
    void initTestCase() {
        QVERIFY(AppFonts::load());
        QVERIFY(m_dir.isValid());
        m_preferences = ServiceRegistry::instance().putPermanent(
            std::make_shared<PreferenceStore>(m_dir.filePath("preferences.json")));
    }

    // Clears the system scheme and platform set for testing, so later tests see the real ones.
    void cleanup() {
        theme().setSystemDarkForTesting(std::nullopt);
        FeatureToggle::setPlatformForTesting(std::nullopt);
    }

    // Mode texts are exact lower-case words, and any other text, including Light, DARK or empty,
    // reads as System. The round trip shows themeModeToStr gives back a text that parses to the
    // same mode.
    void modeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("system") << "system" << ThemeMode::System;
        QTest::newRow("light") << "light" << ThemeMode::Light;
        QTest::newRow("dark") << "dark" << ThemeMode::Dark;
        QTest::newRow("capital Light is no mode") << "Light" << ThemeMode::System;
        QTest::newRow("DARK") << "DARK" << ThemeMode::System;
        QTest::newRow("empty") << "" << ThemeMode::System;
    }

    void modeTexts() {
        QFETCH(QString, text);
        QFETCH(ThemeMode, mode);
        QCOMPARE(ThemeService::strToThemeMode(text), mode);
        QCOMPARE(ThemeService::strToThemeMode(ThemeService::themeModeToStr(mode)), mode);
    }

    // No stored value gives Dark, while a present but unknown value, such as capital Light or a
    // number, gives System.
    void storedMode_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("nothing stored is dark") << QVariant() << ThemeMode::Dark;
        QTest::newRow("light") << QVariant("light") << ThemeMode::Light;
        QTest::newRow("system") << QVariant("system") << ThemeMode::System;
        QTest::newRow("Light") << QVariant("Light") << ThemeMode::System;
        QTest::newRow("a number") << QVariant(1) << ThemeMode::System;
    }

    void storedMode() {
        QFETCH(QVariant, stored);
        QFETCH(ThemeMode, mode);
        // A private store in its own directory keeps these rows away from the registered store in
        // m_preferences.
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath("p.json"));
        // Writes under the literal key user_theme_mode; the first row passes an invalid QVariant
        // as its nothing-stored case.
        store.setValue(QStringLiteral("user_theme_mode"), stored);
        QCOMPARE(ThemeService::userThemeMode(store), mode);
    }

    // A fixed mode overrides the system scheme; only system follows it.
    void effectiveTheme_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("system, light system") << "system" << false << false;
        QTest::newRow("system, dark system") << "system" << true << true;
        QTest::newRow("light on a dark system") << "light" << true << false;
        QTest::newRow("dark on a light system") << "dark" << false << true;
    }

    // The singleton shows the theme the mode asks for, and tells the styles.
    void effectiveTheme() {
        QFETCH(QString, mode);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        // The system scheme is set before the mode, so the mode is resolved against it.
        theme().setSystemDarkForTesting(systemDark);
        theme().setMode(mode);
        QCOMPARE(theme().modeText(), mode);
        QCOMPARE(theme().isDark(), dark);
        // materialTheme is 1 for dark and 0 for light.
        QCOMPARE(theme().materialTheme(), dark ? 1 : 0);
        QCOMPARE(theme().cardColor(), ThemeService::theme(dark).cardColor);
        // The caption style's colour must equal the current theme's secondary text, showing
        // setMode also updated the styles singleton.
        QCOMPARE(TextStyles::instance()->caption().value("color").value<QColor>(),
                 ThemeService::theme(dark).secondaryText);
    }

    // In system mode a change of the system's scheme redraws; in a fixed mode it does not.
    void followsTheSystemScheme() {
        // Starts from a light system in system mode, and attaches the spies only afterwards, so
        // only the switch below is counted.
        theme().setSystemDarkForTesting(false);
        theme().setMode(ThemeMode::System);
        QSignalSpy themeSpy(&theme(), &AppTheme::themeChanged);
        QSignalSpy styleSpy(TextStyles::instance(), &TextStyles::stylesChanged);
        theme().setSystemDarkForTesting(true);
        QVERIFY(theme().isDark());
        // Exactly one themeChanged and one stylesChanged per scheme change.
        QCOMPARE(themeSpy.size(), 1);
        QCOMPARE(styleSpy.size(), 1);

        // In Light mode, toggling the system scheme either way leaves the theme light.
        theme().setMode(ThemeMode::Light);
        theme().setSystemDarkForTesting(false);
        theme().setSystemDarkForTesting(true);
        QVERIFY(!theme().isDark());
    }

    // At start-up the content is chosen for the current theme: dark gives light content. When
    // switching, init is false and currentlyDark describes the theme being left, so the content
    // suits the opposite theme: leaving light gives light content.
    void statusBar_data() {
        QTest::addColumn<bool>("init");
        QTest::addColumn<bool>("currentlyDark");
        QTest::addColumn<StatusBarContent>("content");
        QTest::newRow("start-up, dark") << true << true << StatusBarContent::Light;
        QTest::newRow("start-up, light") << true << false << StatusBarContent::Dark;
        QTest::newRow("switching light to dark") << false << false << StatusBarContent::Light;
        QTest::newRow("switching dark to light") << false << true << StatusBarContent::Dark;
    }

    void statusBar() {
        QFETCH(bool, init);
        QFETCH(bool, currentlyDark);
        QFETCH(StatusBarContent, content);
        // changeStatusBarByMode gives the same choice as lower-case text, computed from the
        // singleton's current mode.
        QCOMPARE(ThemeService::statusBarContentByMode(init, currentlyDark), content);
        theme().setMode(currentlyDark ? ThemeMode::Dark : ThemeMode::Light);
        QCOMPARE(theme().changeStatusBarByMode(init),
                 content == StatusBarContent::Light ? "light" : "dark");
    }

    // statusBar is the content for the theme reached, where dark gives light content; system
    // resolves through systemDark first.
    void themeChange_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<QString>("statusBar");
        QTest::newRow("light to dark") << "light"
                                       << "dark" << false << "light";
        QTest::newRow("dark to light") << "dark"
                                       << "light" << false << "dark";
        QTest::newRow("dark to system on a dark system") << "dark"
                                                         << "system" << true << "light";
        QTest::newRow("light to system on a light system") << "light"
                                                           << "system" << false << "dark";
    }

    // The settings' theme change: stored, shown, status bar for the new theme, counter raised.
    void themeChange() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, systemDark);
        QFETCH(QString, statusBar);
        theme().setSystemDarkForTesting(systemDark);
        theme().setMode(from);
        // GlobalState's themeMode acts as a counter here and must rise by exactly one per
        // changeThemeMode.
        const int counter = GlobalState::instance().themeMode();
        // changeThemeMode returns the status-bar text, stores the new mode text under
        // user_theme_mode in the registered store, and applies the mode.
        QCOMPARE(theme().changeThemeMode(to), statusBar);
        QCOMPARE(m_preferences->getString("user_theme_mode"), to);
        QCOMPARE(theme().modeText(), to);
        QCOMPARE(GlobalState::instance().themeMode(), counter + 1);
    }

    // Pins the light theme's layout constants and primary colour; the font family is the same in
    // both themes.
    void shapes() {
        const ThemeData t = ThemeService::theme(false);
        QCOMPARE(t.cardRadius, 16);
        QCOMPARE(
            QList<int>({t.cardMarginLeft, t.cardMarginTop, t.cardMarginRight, t.cardMarginBottom}),
            QList<int>({8, 8, 8, 0}));
        QCOMPARE(QList<int>({t.chipPaddingVertical, t.chipPaddingHorizontal, t.chipLabelPadding}),
                 QList<int>({8, 0, 0}));
        QCOMPARE(t.fontFamily, QStringLiteral("Nunito"));
        QCOMPARE(ThemeService::theme(true).fontFamily, QStringLiteral("Nunito"));
        QCOMPARE(t.primary, QColor(0x4C, 0xAF, 0x50));
    }

    // Texts drawn on a tinted or plain surface stay readable (WCAG AA, 4.5:1) in both themes.
    void textContrast_data() {
        // Six rows: chip, error and hint, each in the light and the dark theme.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("what");
        for (const bool dark : {false, true}) {
            const char* theme = dark ? "dark" : "light";
            for (const char* what : {"chip", "error", "hint"}) {
                QTest::addRow("%s %s", theme, what) << dark << QString::fromLatin1(what);
            }
        }
    }
    void textContrast() {
        QFETCH(bool, dark);
        QFETCH(QString, what);
        const ThemeData t = ThemeService::theme(dark);
        // A colour with alpha drawn over an opaque one.
        const auto over = [](const QColor& top, const QColor& below) {
            const qreal a = top.alphaF();
            return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                                    top.greenF() * a + below.greenF() * (1 - a),
                                    top.blueF() * a + below.blueF() * (1 - a));
        };
        // Linearises each channel, dividing small values and applying the power curve to larger
        // ones, then weights red, green and blue; white gives 1 and black 0.
        const auto luminance = [](const QColor& c) {
            const auto channel = [](qreal v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        QColor text;
        QColor surface;
        // The chip fill is first blended over the card, and the chip text is then blended over
        // that result.
        if (what == "chip") {  // a tag chip on a card
            surface = over(t.chipFill, t.cardColor);
            text = over(t.chipText, surface);
        } else if (what == "error") {  // a notice's icon and border on a card
            surface = t.cardColor;
            text = over(t.error, surface);
        } else {  // the secondary text of hints on the screen's background
            surface = t.background;
            text = over(t.secondaryText, surface);
        }
        // Adds 0.05 to both luminances and divides the larger by the smaller, so the order of text
        // and surface does not matter; white on black gives 1.05 / 0.05 = 21.
        const qreal a = luminance(text) + 0.05;
        const qreal b = luminance(surface) + 0.05;
        const qreal ratio = std::max(a, b) / std::min(a, b);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("contrast %1").arg(ratio)));
    }

    // Pixel size of each base style; the same sizes must hold in both themes.
    void typeScale_data() {
        QTest::addColumn<B>("base");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("headline4") << B::Headline4 << 34;
        QTest::newRow("headline5") << B::Headline5 << 24;
        QTest::newRow("headline6") << B::Headline6 << 20;
        QTest::newRow("subtitle1") << B::Subtitle1 << 16;
        QTest::newRow("subtitle2") << B::Subtitle2 << 14;
        QTest::newRow("bodyText1") << B::BodyText1 << 16;
        QTest::newRow("bodyText2") << B::BodyText2 << 14;
        QTest::newRow("caption") << B::Caption << 12;
        QTest::newRow("overline") << B::Overline << 10;
    }

    // Sizes, the Nunito face actually used, and the modifiers.
    void typeScale() {
        QFETCH(B, base);
        QFETCH(int, pixelSize);
        for (const bool dark : {false, true}) {
            const TextStyle s = TextStyles::style(base, dark);
            QCOMPARE(s.font.pixelSize(), pixelSize);
            // QFontInfo reports the face actually matched, so this fails if the bundled font did
            // not load.
            QCOMPARE(QFontInfo(s.font).family(), QStringLiteral("Nunito"));

            // bold changes only the weight and keeps the size; QFontInfo confirms a bold face was
            // really matched.
            const TextStyle bold = TextStyles::bold(s);
            QCOMPARE(bold.font.weight(), QFont::Bold);
            QCOMPARE(bold.font.pixelSize(), pixelSize);
            QCOMPARE(QFontInfo(bold.font).weight(), int(QFont::Bold));
            // light and normal change only the colour, to the given theme's secondary or main text
            // colour, and keep the font.
            QCOMPARE(TextStyles::light(s, dark).color, ThemeService::theme(dark).secondaryText);
            QCOMPARE(TextStyles::normal(s, dark).color, ThemeService::theme(dark).textColor);
            QCOMPARE(TextStyles::light(s, dark).font, s.font);
        }
    }

    // Line height of card content depends on the platform: Linux stands for desktop and Android
    // for phone.
    void cardContent_data() {
        QTest::addColumn<FeatureToggle::Platform>("platform");
        QTest::addColumn<qreal>("lineHeight");
        QTest::newRow("desktop") << FeatureToggle::Platform::Linux << 1.5;
        QTest::newRow("phone") << FeatureToggle::Platform::Android << 1.4;
    }

    void cardContent() {
        QFETCH(FeatureToggle::Platform, platform);
        QFETCH(qreal, lineHeight);
        FeatureToggle::setPlatformForTesting(platform);
        theme().setMode(ThemeMode::Light);
        // cardContent() returns a variant, turned back into a TextStyle with fromVariant.
        const TextStyle s = TextStyle::fromVariant(TextStyles::instance()->cardContent());
        QCOMPARE(s.font.pixelSize(), 15);
        QCOMPARE(s.font.weight(), QFont::Normal);
        QCOMPARE(s.font.family(), QStringLiteral("Nunito"));
        QCOMPARE(s.lineHeight, lineHeight);
        QCOMPARE(s.color, ThemeService::theme(false).textColor);
    }

    // Styles survive the trip through QML and back into a modifier.
    void stylesInQml() {
        // Starts in Dark so the QML bindings are first evaluated against the dark theme.
        theme().setMode(ThemeMode::Dark);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // S exposes the styles and Theme the theme; bold() with no argument must still yield a
        // bold font.
        component.setData(R"(
            import QtQuick
            import Cardloom
            Text {
                font: S.bold(S.caption).font
                color: S.light(S.headline6).color
                property int plainWeight: S.bold().font.weight
                property int radius: Theme.radius
                property color card: Theme.cardColor
            }
        )",
                          QUrl());
        std::unique_ptr<QObject> text(component.create());
        QVERIFY2(text, qPrintable(component.errorString()));
        const QFont font = text->property("font").value<QFont>();
        // The font comes from caption through bold, so it keeps caption's 12 pixels with bold
        // weight.
        QCOMPARE(font.pixelSize(), 12);
        QCOMPARE(font.weight(), QFont::Bold);
        QCOMPARE(font.family(), QStringLiteral("Nunito"));
        QCOMPARE(text->property("color").value<QColor>(), ThemeService::theme(true).secondaryText);
        QCOMPARE(text->property("plainWeight").toInt(), int(QFont::Bold));
        QCOMPARE(text->property("radius").toInt(), 16);

        // Switching to Light must re-evaluate the color and card bindings to the light values.
        theme().setMode(ThemeMode::Light);
        QCOMPARE(text->property("color").value<QColor>(), ThemeService::theme(false).secondaryText);
        QCOMPARE(text->property("card").value<QColor>(), ThemeService::theme(false).cardColor);
    }

    // Chinese in a Nunito text is drawn with a CJK font, Latin with Nunito.
    void chineseFallsBackToACjkFont() {
        // Skipped where the CJK fallback font is absent, since the face drawn for Chinese depends
        // on the fonts installed.
        if (!QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei"))) {
            QSKIP("WenQuanYi Micro Hei is not installed");
        }
        // Lays out one line that mixes Latin and Chinese in the body text font; each glyph run
        // reports the font that drew it.
        QTextLayout layout(QStringLiteral("Notes 卡片"),
                           TextStyles::style(B::BodyText2, false).font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            families << run.rawFont().familyName();
        }
        // Both families must appear, so the line was split between the style's face and the CJK
        // fallback.
        QVERIFY2(families.contains(QStringLiteral("Nunito")), qPrintable(families.join(", ")));
        QVERIFY2(families.contains(QStringLiteral("WenQuanYi Micro Hei")),
                 qPrintable(families.join(", ")));
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<PreferenceStore> m_preferences;
};

// Generates main(), which creates the application object the QML engine needs and runs the test
// slots.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"

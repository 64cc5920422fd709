/*
 * Tests the CardBodyText QML item inside one shown QQuickView. The tests cover how it hides or
 * shows markup, how line limits and line height set its height, how taps on references and drags
 * on wide display formulas behave, and where typeset formula pictures land and how they are drawn.
 * A FormulaTypesetter is put into the service registry before any body exists; the test keeps it
 * so it can read the same cached pictures the body shows. Each test function gets a fresh 320-wide
 * body, made by init and deleted by cleanup. Formula tests wait with QTRY_VERIFY_WITH_TIMEOUT,
 * because pictures arrive after the text is set.
 */
#include "browse/CardBodyText.h"
#include "formula/FormulaTypesetter.h"
#include "shell/ServiceRegistry.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

// Links in the statically built QML plugin so that the module imported by makeBody's inline
// component can be resolved.
Q_IMPORT_QML_PLUGIN(CardloomPlugin)

namespace {

// MathJax loads lazily on a worker thread; the first formula can take a few seconds here.
constexpr int kTypesetTimeout = 60000;

}  // namespace

class TestCardBodyText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The registry holds the typesetter for the whole run, until resetForTests in
        // cleanupTestCase. The returned shared pointer is kept so tests can call cached() with
        // requests built like the body's own.
        m_typesetter = ServiceRegistry::instance().putPermanent(
            std::make_shared<FormulaTypesetter>(QString{}));
        m_view.setColor(Qt::white);
        m_view.resize(420, 700);
        m_view.show();
        // Clicks, hovers and grabWindow all need a real exposed window, so every test runs only
        // after this succeeds.
        QVERIFY(QTest::qWaitForWindowExposed(&m_view));
    }

    // A new body for each test function keeps settings such as width, line limit, colour or
    // withJump from leaking into the next one.
    void init() { m_body = makeBody(320); }
    void cleanup() {
        // The body is parented to the view's content item, so without this delete it would stay in
        // the scene under the next test's body.
        delete m_body;
        m_body = nullptr;
    }

    // Marks hidden behind zero-width spaces keep the body's length; bullets show "•"; a body the
    // parser rejects is shown as it is.
    void shownText_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("cursor");  // -1: no selection
        QTest::newRow("bold") << "**a**" << QString("\u200B\u200Ba\u200B\u200B") << -1;
        // The cursor at 3 falls inside the bold run, so its marks are shown as typed; in the
        // italic row the cursor at 0 lies outside the run and the marks stay hidden.
        QTest::newRow("bold, cursor inside") << "**a**" << QString("**a**") << 3;
        QTest::newRow("italic") << "x *y* z" << QString("x \u200By\u200B z") << -1;
        QTest::newRow("italic, cursor outside") << "x *y* z" << QString("x \u200By\u200B z") << 0;
        QTest::newRow("bullet") << "* item\n* next" << QString("• item\n• next") << -1;
        QTest::newRow("reference") << "see [[Card]]" << QString("see [[Card]]") << -1;
        // The reference inside the italic marks makes the parser reject the body, so every
        // character is shown unchanged.
        QTest::newRow("unparsable") << "*[[a*]]x" << QString("*[[a*]]x") << -1;
    }
    void shownText() {
        QFETCH(QString, body);
        QFETCH(QString, shown);
        QFETCH(int, cursor);
        m_body->setText(body);
        // Start and end are set to the same value, which makes a bare caret. With -1 for both
        // there is no cursor at all.
        m_body->setSelectionStart(cursor);
        m_body->setSelectionEnd(cursor);
        QCOMPARE(m_body->shownText(), shown);
        // Every row keeps the length: for example "**a**" is five characters shown as five.
        // Positions in the shown text therefore line up with positions in the body.
        QCOMPARE(m_body->shownText().size(), body.size());
    }

    void heightFollowsTextAndLineLimit() {
        m_body->setText("One line");
        QCOMPARE(m_body->lineCount(), 1);
        // At line height 1 a single line's height is also the baseline pitch that the wrapped text
        // is checked against below.
        const qreal oneLine = m_body->implicitHeight();
        QVERIFY(oneLine > 0);

        const QString longText = QString("word ").repeated(120).trimmed();
        m_body->setText(longText);
        const int lines = m_body->lineCount();
        QVERIFY(lines > 6);
        const QList<qreal> baselines = m_body->lineBaselines();
        // The 120 words form one paragraph, so neighbouring baselines are one font line apart. The
        // pitch is expected to match the one-line height within a pixel, and the total height to
        // be lines × pitch.
        const qreal pitch = baselines[1] - baselines[0];
        QVERIFY(qAbs(pitch - oneLine) <= 1.0);
        QVERIFY(qAbs(m_body->implicitHeight() - pitch * lines) <= 1.0);
        QVERIFY(!m_body->truncated());

        // The spy is attached before the limit is set, so the single flip from untruncated to
        // truncated is the one signal counted.
        QSignalSpy truncatedChanged(m_body, &CardBodyText::truncatedChanged);
        m_body->setMaximumLineCount(3);
        QCOMPARE(m_body->lineCount(), 3);
        QVERIFY(m_body->truncated());
        QCOMPARE(truncatedChanged.size(), 1);
        // Only the three kept lines count towards the height once the text is cut.
        QVERIFY(qAbs(m_body->implicitHeight() - pitch * 3) <= 1.0);

        // A limit the text fits in cuts nothing, also when the text ends on the last allowed line.
        m_body->setMaximumLineCount(lines);
        QVERIFY(!m_body->truncated());
        QCOMPARE(m_body->lineCount(), lines);
        m_body->setMaximumLineCount(9999);
        QVERIFY(!m_body->truncated());
        QCOMPARE(m_body->lineCount(), lines);

        // The line height spaces the paragraph, not the lines it wraps onto.
        m_body->setLineHeight(2.0);
        // All 120 words are one paragraph, so at line height 2 the extra pitch is added once,
        // split above and below. Wrapped lines stay one pitch apart, and the height becomes (lines
        // + 1) × pitch.
        const QList<qreal> spaced = m_body->lineBaselines();
        QVERIFY(qAbs((spaced[1] - spaced[0]) - pitch) < 0.01);
        QVERIFY(qAbs(m_body->implicitHeight() - pitch * (lines + 1)) <= 1.0);
        // Restored so the width check below runs at the spacing the earlier counts were made at.
        m_body->setLineHeight(1.0);

        // Narrower means more lines.
        m_body->setWidth(160);
        // At 160 instead of 320 fewer words fit per line, so the same text needs more lines.
        QVERIFY(m_body->lineCount() > lines);

        // Paragraphs count as lines, and an empty paragraph takes one.
        m_body->setText("a\n\nb");
        // The empty middle paragraph takes a line of its own. A limit of 2 then cuts the body even
        // though the only hidden text is "b".
        QCOMPARE(m_body->lineCount(), 3);
        m_body->setMaximumLineCount(2);
        QVERIFY(m_body->truncated());
        QCOMPARE(m_body->lineCount(), 2);
    }

    void referenceTap_data() {
        // Each row sets withJump to the given value only after the reference's rectangle has been
        // read, then checks hover and tap behaviour.
        QTest::addColumn<bool>("withJump");
        QTest::newRow("jumps on") << true;
        QTest::newRow("jumps off") << false;
    }
    void referenceTap() {
        QFETCH(bool, withJump);
        // Where the reference is does not depend on whether it can be tapped.
        m_body->setWithJump(true);
        m_body->setText("Read *more* in [[Other card]] later");
        const QList<QRectF> references = m_body->referenceRects();
        QCOMPARE(references.size(), 1);
        const QPointF onReference = references.first().center();
        QCOMPARE(m_body->referenceAt(onReference), "Other card");
        m_body->setWithJump(withJump);
        QSignalSpy tapped(m_body, &CardBodyText::referenceTapped);

        // Twenty pixels left of the reference, on the same line, lands on the plain words before
        // it; a click there must not emit referenceTapped.
        const QPointF offReference(references.first().left() - 20, onReference.y());
        QTest::mouseClick(&m_view, Qt::LeftButton, {}, m_body->mapToScene(offReference).toPoint());
        QCOMPARE(tapped.size(), 0);

        // The hover comes before the click and is waited for, since the cursor shape changes only
        // when the move event is handled. It shows a pointing hand only with jumps on.
        QTest::mouseMove(&m_view, m_body->mapToScene(onReference).toPoint());
        QTRY_COMPARE(m_body->cursor().shape(), withJump ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QTest::mouseClick(&m_view, Qt::LeftButton, {}, m_body->mapToScene(onReference).toPoint());
        if (withJump) {
            QCOMPARE(tapped.size(), 1);
            QCOMPARE(tapped.first().first().toString(), "Other card");
        } else {
            QCOMPARE(tapped.size(), 0);
        }
        // Moving to the far corner leaves the reference, so the hovered state does not carry into
        // the next data row.
        QTest::mouseMove(&m_view, QPoint(m_view.width() - 2, m_view.height() - 2));
    }

    // Until its picture arrives a formula shows its source; then one placeholder as wide as the
    // picture stands in, and the picture's baseline lies on the line's.
    void inlineFormulaSitsOnTheBaseline() {
        // Before the picture arrives, the source between the $$ marks shows in place of the
        // formula.
        m_body->setText("Area $$x^2+y_1$$ grows");
        QCOMPARE(m_body->shownText(), "Area x^2+y_1 grows");
        QTRY_VERIFY_WITH_TIMEOUT(m_body->formulaBoxes().value(0).typeset, kTypesetTimeout);
        // Once typeset, the whole $$…$$ span is shown as one zero-width space that the picture
        // covers.
        QCOMPARE(m_body->shownText(), QString("Area \u200B grows"));

        const CardBodyText::FormulaBox box = m_body->formulaBoxes().first();
        QVERIFY(!box.display);
        // The request is rebuilt from the body's text, font x-height, colour and the view's pixel
        // ratio, so the cache is asked with the same inputs the body uses.
        FormulaRequest request;
        request.tex = "x^2+y_1";
        request.xHeight = FormulaRequest::xHeightOf(m_body->font());
        request.color = m_body->color();
        request.devicePixelRatio = m_view.effectiveDevicePixelRatio();
        const std::optional<FormulaImage> image = m_typesetter->cached(request);
        QVERIFY(image && image->ok());
        QVERIFY(qAbs(box.placeholder.width() - image->size.width()) < 0.5);
        QCOMPARE(box.image.size(), image->size);
        // The picture's top plus its baseline offset equals the line's baseline, so the formula's
        // baseline sits on the text's.
        QCOMPARE(box.image.top() + image->baseline, box.lineBaseline);
        // The box's baseline must agree with the one the item reports for the same line.
        QCOMPARE(m_body->lineBaselines().value(box.line), box.lineBaseline);
        // The line holds the whole picture.
        QVERIFY(box.image.top() >= box.placeholder.top());
        QVERIFY(box.image.bottom() <= box.placeholder.bottom());
    }

    void displayFormulaHasItsOwnCentredLine() {
        m_body->setText("Before\n$$\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}$$\nAfter");
        QTRY_VERIFY_WITH_TIMEOUT(m_body->formulaBoxes().value(0).typeset, kTypesetTimeout);
        const CardBodyText::FormulaBox box = m_body->formulaBoxes().first();
        QVERIFY(box.display);
        QCOMPARE(m_body->lineCount(), 3);
        QCOMPARE(box.line, 1);
        QVERIFY(qAbs(box.image.center().x() - m_body->width() / 2) < 1.0);
        const QList<qreal> baselines = m_body->lineBaselines();
        QVERIFY(box.image.top() > baselines[0]);
        QVERIFY(box.image.bottom() < baselines[2]);
    }

    // A display formula wider than the item is clipped and dragged sideways, within its width.
    void wideFormulaDragsSideways() {
        // 200 is narrower than the typeset sum, which is checked next to be over 260 wide, so the
        // formula cannot fit.
        m_body->setWidth(200);
        m_body->setText(
            "$$\\sum_{k=0}^{\\infty} \\frac{x^k}{k!} = 1 + x + \\frac{x^2}{2} + "
            "\\frac{x^3}{6} + \\cdots$$");
        QTRY_VERIFY_WITH_TIMEOUT(m_body->formulaBoxes().value(0).typeset, kTypesetTimeout);
        const CardBodyText::FormulaBox box = m_body->formulaBoxes().first();
        QVERIFY(box.image.width() > 260);
        // A display formula too wide to centre starts at the left edge, with its scroll at 0.
        QCOMPARE(box.image.left(), 0.0);

        // x 150 lies inside the 200-wide item and on the formula's line, so presses there land on
        // the wide formula.
        const QPoint start =
            m_body->mapToScene(QPointF(150, box.placeholder.center().y())).toPoint();
        // Press, ten equal moves, then release. For dx −60 each step is −6, which lets the item
        // see a drag rather than a click.
        auto drag = [&](int dx) {
            QTest::mousePress(&m_view, Qt::LeftButton, {}, start);
            for (int step = 1; step <= 10; ++step) {
                QTest::mouseMove(&m_view, start + QPoint(dx * step / 10, 0));
            }
            QTest::mouseRelease(&m_view, Qt::LeftButton, {}, start + QPoint(dx, 0));
        };
        QSignalSpy tapped(m_body, &CardBodyText::tapped);
        // A click without movement still counts as a tap on the body; the drags after it must not
        // add a second one.
        QTest::mouseClick(&m_view, Qt::LeftButton, {}, start);
        QCOMPARE(tapped.size(), 1);
        drag(-60);
        QCOMPARE(tapped.size(), 1);
        // Dragging 60 to the left scrolls the picture 60 along, so more of its right side shows.
        QCOMPARE(m_body->formulaBoxes().first().scroll, 60.0);
        // room is how far the picture can scroll: its width minus the item's 200. Six drags of
        // −140 (840 in all) ask for more than that, so the scroll must stop at room.
        const qreal room = box.image.width() - 200;
        for (int i = 0; i < 6; ++i) {
            drag(-140);
        }
        QCOMPARE(m_body->formulaBoxes().first().scroll, room);
        // Dragging 50 back to the right takes exactly 50 off the clamped scroll.
        drag(50);
        QCOMPARE(m_body->formulaBoxes().first().scroll, room - 50);
    }

    // A formula's picture is drawn pixel for pixel, unscaled on the pixel grid, so that it is as
    // crisp as the letters around it and its strokes reach their colour, on either theme.
    void formulaIsDrawnPixelForPixel_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        // The light theme's text colour has alpha 221, so its strokes are partly transparent and
        // blend with the white background.
        QTest::newRow("light theme") << QColor(0, 0, 0, 221) << QColor(Qt::white);
        QTest::newRow("dark theme") << QColor(Qt::white) << QColor(0x30, 0x30, 0x30);
    }
    void formulaIsDrawnPixelForPixel() {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        // The grab is composited over this background; it is set back to white right after
        // grabbing so later tests start from the default.
        m_view.setColor(background);
        m_body->setColor(text);
        m_body->setText("And $$e^{i\\pi} + 1 = 0$$ so");
        QTRY_VERIFY_WITH_TIMEOUT(m_body->formulaBoxes().value(0).typeset, kTypesetTimeout);
        m_body->setHeight(m_body->implicitHeight());
        // RGB32 drops alpha, so the grabbed channels can be compared directly with the blended
        // expectation.
        const QImage shot = m_view.grabWindow().convertToFormat(QImage::Format_RGB32);
        m_view.setColor(Qt::white);

        FormulaRequest request;
        request.tex = "e^{i\\pi} + 1 = 0";
        request.xHeight = FormulaRequest::xHeightOf(m_body->font());
        request.color = text;
        request.devicePixelRatio = m_view.effectiveDevicePixelRatio();
        const std::optional<FormulaImage> image = m_typesetter->cached(request);
        QVERIFY(image && image->ok());
        // In premultiplied form, "over" is colour + background × (1 − alpha). For example, a black
        // pixel at alpha 128 over white gives 0 + 255 × 127/255 = 127.
        const QImage picture = image->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The picture over the background, as it should appear.
        auto expected = [&](int x, int y) {
            const QRgb p = picture.pixel(x, y);
            const qreal rest = 1 - qAlpha(p) / 255.0;
            return qRgb(qRound(qRed(p) + background.red() * rest),
                        qRound(qGreen(p) + background.green() * rest),
                        qRound(qBlue(p) + background.blue() * rest));
        };
        // Where it is drawn: on the pixel grid, within a pixel of the box.
        const qreal ratio = qreal(shot.width()) / m_view.width();
        const QPointF at =
            m_body->mapToScene(m_body->formulaBoxes().first().image.topLeft()) * ratio;
        // All nine origins within one device pixel of the rounded position are tried. Each
        // origin's worst channel difference over the whole picture is taken, and the smallest of
        // those must be at most 3, which scaled or half-pixel drawing would not meet.
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint origin(qRound(at.x()) + dx, qRound(at.y()) + dy);
                int worst = 0;
                for (int y = 0; y < picture.height(); ++y) {
                    for (int x = 0; x < picture.width(); ++x) {
                        const QRgb want = expected(x, y);
                        const QRgb got = shot.pixel(origin + QPoint(x, y));
                        worst = std::max({worst, std::abs(qRed(got) - qRed(want)),
                                          std::abs(qGreen(got) - qGreen(want)),
                                          std::abs(qBlue(got) - qBlue(want))});
                    }
                }
                best = std::min(best, worst);
            }
        }
        QVERIFY2(best <= 3, qPrintable(QString("drawn %1 off the picture").arg(best)));
    }

    void formulaErrorFallsBackToSource() {
        m_body->setText("Broken $$\\frac{1$$ here");
        // An unclosed group cannot be typeset, so the box ends up failed rather than typeset and
        // the source stays in the text.
        QTRY_VERIFY_WITH_TIMEOUT(m_body->formulaBoxes().value(0).failed, kTypesetTimeout);
        QVERIFY(!m_body->formulaBoxes().first().typeset);
        QCOMPARE(m_body->shownText(), "Broken \\frac{1 here");
    }

    // Renders a body with every kind of run to build/.../card_body_text.png for a look.
    void screenshot() {
        m_body->setWithJump(true);
        m_body->setLineHeight(1.3);
        m_body->setText(
            "A **bold** claim and an *italic* aside, with $$e^{i\\pi}+1=0$$ inline.\n"
            "$$\\int_0^1 x^2\\,dx = \\frac{1}{3}$$\n"
            "* first point with [[Linked card]]\n"
            "* second point $$\\sqrt{a^2+b^2}$$ done\n"
            "$$\\sum_{k=0}^{\\infty} \\frac{x^k}{k!} = 1 + x + \\frac{x^2}{2} + \\frac{x^3}{6} + "
            "\\frac{x^4}{24} + \\cdots$$\n"
            "Last line of the body.");
        // The grab waits until every formula of the main body has its picture, because a source
        // fallback would miss the formula pixel checks below.
        QTRY_VERIFY_WITH_TIMEOUT(allTypeset(), kTypesetTimeout);
        // A second body below the first, 20 apart, showing the same text at line height 1.7 cut to
        // three lines.
        auto* limited = makeBody(320);
        limited->setY(m_body->implicitHeight() + 20);
        limited->setLineHeight(1.7);
        limited->setMaximumLineCount(3);
        limited->setText(m_body->text());
        QTRY_VERIFY_WITH_TIMEOUT(limited->formulaBoxes().value(0).typeset, kTypesetTimeout);
        QVERIFY(limited->truncated());
        // A third body, cut to two lines, whose reference wraps past the cut so the grab shows a
        // reference ending in the ellipsis.
        auto* wrapped = makeBody(320);
        wrapped->setY(limited->y() + limited->implicitHeight() + 20);
        wrapped->setWithJump(true);
        wrapped->setMaximumLineCount(2);
        wrapped->setText(
            "A plain paragraph long enough to wrap onto more lines than the two it may "
            "use, with a [[Reference that is cut]] at the end of the second line.");
        // Checked without waiting, since this text has no formula to arrive later.
        QVERIFY(wrapped->truncated());
        m_body->setHeight(m_body->implicitHeight());
        limited->setHeight(limited->implicitHeight());
        wrapped->setHeight(wrapped->implicitHeight());
        const QImage shot = m_view.grabWindow();
        // These two bodies are not m_body, so cleanup would not delete them; they go right after
        // the grab.
        delete limited;
        delete wrapped;
        QVERIFY(!shot.isNull());
        const QString path =
            QDir(QCoreApplication::applicationDirPath()).filePath("card_body_text.png");
        QVERIFY(shot.save(path));
        qInfo() << "saved" << path;

        // The reference is drawn in the accent colour, every formula's picture where it belongs.
        const QRectF reference = m_body->referenceRects().value(0);
        // Blue over 180 with red under 120 matches the accent colour set in makeBody (26, 115,
        // 232) but not the dark body text.
        QVERIFY(hasPixel(shot, m_body->mapRectToScene(reference),
                         [](QColor c) { return c.blue() > 180 && c.red() < 120; }));
        for (const CardBodyText::FormulaBox& box : m_body->formulaBoxes()) {
            // Wide formulas reach past the item's right edge, so each picture is clipped to the
            // item's width before a dark pixel is looked for in it.
            const QRectF shown = box.image.intersected(QRectF(0, 0, m_body->width(), 1e6));
            QVERIFY2(hasPixel(shot, m_body->mapRectToScene(shown),
                              [](QColor c) { return c.lightness() < 100; }),
                     qPrintable(box.tex));
        }
    }

    void cleanupTestCase() {
        m_view.close();
        // Clears the registry so the permanent typesetter does not outlive this test object.
        ServiceRegistry::instance().resetForTests();
    }

private:
    // Creates the body through a QML component on the view's engine so it is set up as it would be
    // from QML. It gets a 15-pixel font, dark text and blue accent colours, sits at x 10 and is
    // parented to the content item so it is drawn and receives mouse events. On failure it logs
    // the component's errors and returns nullptr; the caller deletes what it gets.
    CardBodyText* makeBody(qreal width) {
        QQmlComponent component(m_view.engine());
        component.setData("import QtQuick\nimport Cardloom\nCardBodyText {}", QUrl());
        auto* body = qobject_cast<CardBodyText*>(component.create());
        if (!body) {
            qWarning() << component.errors();
            return nullptr;
        }
        QFont font("DejaVu Sans");
        font.setPixelSize(15);
        body->setFont(font);
        body->setColor(QColor(0x22, 0x22, 0x22));
        body->setAccentColor(QColor(0x1a, 0x73, 0xe8));
        body->setX(10);
        body->setWidth(width);
        body->setParentItem(m_view.contentItem());
        return body;
    }

    template <class Test>
    bool hasPixel(const QImage& image, const QRectF& logical, Test test) const {
        // The logical rectangle is scaled to device pixels, widened to whole pixels and clamped to
        // the image. The search returns at the first pixel that passes the test.
        const qreal ratio = qreal(image.width()) / m_view.width();
        const QRect area = QRectF(logical.topLeft() * ratio, logical.size() * ratio)
                               .toAlignedRect()
                               .intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (test(image.pixelColor(x, y))) {
                    return true;
                }
            }
        }
        return false;
    }

    bool allTypeset() const {
        const QList<CardBodyText::FormulaBox> boxes = m_body->formulaBoxes();
        // False while there are no boxes yet, so waiting on it cannot pass before the formulas
        // have been found at all.
        return !boxes.isEmpty() &&
               std::all_of(boxes.begin(), boxes.end(), [](const auto& box) { return box.typeset; });
    }

    // Kept for cache lookups that compare the body's pictures with the typesetter's.
    std::shared_ptr<FormulaTypesetter> m_typesetter;
    QQuickView m_view;
    CardBodyText* m_body = nullptr;
};

QTEST_MAIN(TestCardBodyText)
#include "tst_card_body_text.moc"

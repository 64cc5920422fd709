/*
 * Checks the built-in English and Chinese word lists and the rank draw. Each list must be large,
 * every entry must have the expected shape, and no entry may repeat. rank must turn uniform 64-bit
 * values into list positions skewed toward the first ranks, and its lower bound must keep every
 * drawn rank in [from, size). Fixed engine seeds keep the draws repeatable.
 */
#include "generator/Vocabulary.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <limits>
#include <random>
#include <vector>

class VocabularyTest : public QObject {
    Q_OBJECT

private slots:
    void listsAreBroadAndClean_data() {
        QTest::addColumn<bool>("isEnglish");
        QTest::addColumn<qsizetype>("atLeast");
        QTest::addColumn<QString>("shape");
        QTest::newRow("english") << true << qsizetype(5000) << "[a-z]+";
        QTest::newRow("chinese") << false << qsizetype(3000) << "[\\x{4e00}-\\x{9fff}]{1,4}";
    }

    void listsAreBroadAndClean() {
        QFETCH(bool, isEnglish);
        QFETCH(qsizetype, atLeast);
        QFETCH(QString, shape);
        const Vocabulary& vocabulary = isEnglish ? Vocabulary::english() : Vocabulary::chinese();
        QVERIFY(vocabulary.size() >= atLeast);
        // anchoredPattern makes the whole entry match: one or more lowercase ASCII letters, or one
        // to four characters from the CJK range.
        const QRegularExpression word(QRegularExpression::anchoredPattern(shape));
        QSet<QString> distinct;
        for (qsizetype r = 0; r < vocabulary.size(); ++r) {
            QVERIFY2(word.match(vocabulary.at(r)).hasMatch(), qPrintable(vocabulary.at(r)));
            distinct.insert(vocabulary.at(r));
        }
        QCOMPARE(distinct.size(), vocabulary.size());
    }

    // Drawn often, the word of rank r comes about (r0 + 3) / (r + 3) times as often as the one
    // of rank r0; rare words still come up.
    void drawsFollowTheRanks() {
        const Vocabulary& vocabulary = Vocabulary::english();
        std::mt19937_64 engine(1);
        std::vector<int> counts(size_t(vocabulary.size()), 0);
        const int draws = 400000;
        for (int i = 0; i < draws; ++i) {
            ++counts[size_t(vocabulary.rank(engine()))];
        }
        // Over 400000 draws, the band 3.5 to 4.5 leaves room for sampling noise; the next line
        // checks the fall-off continues through ranks 9, 99 and 999.
        const double ratio = double(counts[0]) / counts[9];  // expected 12 / 3 = 4
        QVERIFY2(ratio > 3.5 && ratio < 4.5, qPrintable(QString::number(ratio)));
        QVERIFY(counts[9] > counts[99] && counts[99] > counts[999]);
        const qsizetype drawn =
            std::count_if(counts.begin(), counts.end(), [](int c) { return c > 0; });
        // More than nine tenths of the words must be drawn at least once.
        QVERIFY2(drawn > vocabulary.size() * 9 / 10, qPrintable(QString::number(drawn)));
    }

    void fromLeavesOutTheCommonWords_data() {
        QTest::addColumn<qsizetype>("from");
        QTest::newRow("all") << qsizetype(0);
        QTest::newRow("past the common ones") << qsizetype(150);
        // This row leaves a single allowed rank, size - 1.
        QTest::newRow("the last word only") << Vocabulary::english().size() - 1;
    }

    void fromLeavesOutTheCommonWords() {
        QFETCH(qsizetype, from);
        const Vocabulary& vocabulary = Vocabulary::english();
        std::mt19937_64 engine(7);
        // The extreme uniform values 0 and the largest quint64 test both ends of the mapping,
        // followed by 1000 random draws.
        for (quint64 uniform : {quint64(0), std::numeric_limits<quint64>::max()}) {
            const qsizetype rank = vocabulary.rank(uniform, from);
            QVERIFY(rank >= from && rank < vocabulary.size());
        }
        for (int i = 0; i < 1000; ++i) {
            const qsizetype rank = vocabulary.rank(engine(), from);
            QVERIFY(rank >= from && rank < vocabulary.size());
        }
    }
};

QTEST_GUILESS_MAIN(VocabularyTest)
#include "tst_vocabulary.moc"

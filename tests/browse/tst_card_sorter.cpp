/*
 * Checks CardSorter: ordering cards in place by each CardSortMode key in both directions, keeping
 * equal keys in their incoming order, comparing times by instant, counting body length in UTF-16
 * code units through Utf8Text, and the seeded shuffle built on ShuffleRandom. Expected orders come
 * either from small hand-worked families or from a plain std::stable_sort of the same keys. For
 * the shuffle they come from a direct Fisher-Yates walk over ids sorted first. The text forms and
 * labels of the sort modes are checked too, and one test changes the process time zone and
 * restores TZ at its end.
 */
#include "CardFamily.h"
#include "browse/CardSortMode.h"
#include "browse/CardSorter.h"

#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <numeric>

// Lets CardSortMode be a Qt Test data column type; QTest::addColumn and QFETCH need the metatype.
Q_DECLARE_METATYPE(CardSortMode)

namespace {

// A time on the given day of one fixed month; only the order of these times matters to the tests.
QDateTime at(int day, int hour = 12) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0));
}

// Four cards whose keys differ in every mode, none in the order of any mode.
QList<MetaCard> fourCards() {
    // familyOf keeps this list order B, A, D, C, which the random-mode row and the tie rows rely
    // on.
    QList<MetaCard> cards = familyOf({
        {"B", {}, "[[A]] [[C]] [[D]]"},
        {"A", {"B", "C"}, "x"},
        {"D", {"A"}, ""},
        {"C", {}, "some [[D]] text"},
    });
    // Times: created A < B < C < D, edited D < C < B < A.
    const QStringList byCreation{"A", "B", "C", "D"};
    // Rank is the place in creation order: A gets rank 0, created on day 1 and edited on day 20,
    // and D gets rank 3, created on day 4 and edited on day 17, so the two orders are opposite.
    for (MetaCard& card : cards) {
        const int rank = int(byCreation.indexOf(card.title));
        card.createdAt = at(1 + rank);
        card.updatedAt = at(20 - rank);
    }
    return cards;
}

// Bare cards whose title equals the id, so titlesOf and idsOf read the same; they have no links
// and no body.
QList<MetaCard> cardsWithIds(const QStringList& ids) {
    QList<MetaCard> cards;
    for (const QString& id : ids) {
        cards.append(MetaCard{.id = id, .title = id});
    }
    return cards;
}

QStringList idsOf(const QList<MetaCard>& cards) {
    QStringList ids;
    for (const MetaCard& card : cards) {
        ids.append(card.id);
    }
    return ids;
}

// The shuffle written out plainly: id order, then Fisher-Yates.
QStringList referenceShuffle(QStringList ids, quint64 seed) {
    // Sorting first makes the result independent of the incoming order; QString's < compares
    // UTF-16 code units, which is the id order the shuffle tests expect.
    std::sort(ids.begin(), ids.end());
    ShuffleRandom random(seed);
    // Walks from the last index down to 1, swapping each place with one drawn from 0 to i
    // inclusive; bounded(i + 1) stays below i + 1, as the generator test checks for 7.
    for (qsizetype i = ids.size() - 1; i >= 1; --i) {
        ids.swapItemsAt(i, qsizetype(random.bounded(quint64(i) + 1)));
    }
    return ids;
}

}  // namespace

class TestCardSorter : public QObject {
    Q_OBJECT

private slots:
    void sortsByEveryKey_data() {
        QTest::addColumn<CardSortMode>("mode");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        // Keys: created A<B<C<D; edited D<C<B<A; children A1 B1 C1 D0; parents A2 B0 C0 D1;
        // backlinks A1 B0 C1 D2; links A0 B3 C1 D0; body lengths A1 B17 C15 D0.
        QTest::newRow("created, latest first")
            << CardSortMode::createdAt << false << QStringList{"D", "C", "B", "A"};
        QTest::newRow("created, earliest first")
            << CardSortMode::createdAt << true << QStringList{"A", "B", "C", "D"};
        QTest::newRow("edited, latest first")
            << CardSortMode::updatedAt << false << QStringList{"A", "B", "C", "D"};
        QTest::newRow("edited, earliest first")
            << CardSortMode::updatedAt << true << QStringList{"D", "C", "B", "A"};
        // Parent ties B and C keep their list order, B before C, in both directions.
        QTest::newRow("parents, most first")
            << CardSortMode::parentCount << false << QStringList{"A", "D", "B", "C"};
        QTest::newRow("parents, fewest first")
            << CardSortMode::parentCount << true << QStringList{"B", "C", "D", "A"};
        // A and C tie with one backlink each and stay A then C in both directions.
        QTest::newRow("backlinks, most first")
            << CardSortMode::backlinkCount << false << QStringList{"D", "A", "C", "B"};
        QTest::newRow("backlinks, fewest first")
            << CardSortMode::backlinkCount << true << QStringList{"B", "A", "C", "D"};
        QTest::newRow("links, most first")
            << CardSortMode::linkCount << false << QStringList{"B", "C", "A", "D"};
        QTest::newRow("links, fewest first")
            << CardSortMode::linkCount << true << QStringList{"A", "D", "C", "B"};
        QTest::newRow("length, longest first")
            << CardSortMode::contentLength << false << QStringList{"B", "C", "A", "D"};
        QTest::newRow("length, shortest first")
            << CardSortMode::contentLength << true << QStringList{"D", "A", "C", "B"};
        // Children A1 B1 C1 D0: equal keys keep their relative order (list order B, A, C).
        QTest::newRow("children, most first")
            << CardSortMode::childCount << false << QStringList{"B", "A", "C", "D"};
        // Ascending is not the reverse of descending here, because the tied B, A, C keep their
        // order either way.
        QTest::newRow("children, fewest first")
            << CardSortMode::childCount << true << QStringList{"D", "B", "A", "C"};
        // Through sortCards the random mode leaves the list in its familyOf order; the seeded
        // order is tested through stableShuffle below.
        QTest::newRow("random keeps the list")
            << CardSortMode::random << false << QStringList{"B", "A", "D", "C"};
    }
    void sortsByEveryKey() {
        QFETCH(CardSortMode, mode);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        QList<MetaCard> cards = fourCards();
        QList<MetaCard>& sorted = CardSorter::sortCards(cards, mode, ascending);
        QCOMPARE(&sorted, &cards);  // in place
        QCOMPARE(titlesOf(cards), expected);
    }

    // QList copies share data until written, so sorting copy must detach it and leave cards in the
    // familyOf order B, A, D, C.
    void sortingACopyLeavesTheListItCameFrom() {
        const QList<MetaCard> cards = fourCards();
        QList<MetaCard> copy = cards;
        CardSorter::sortCards(copy, CardSortMode::createdAt, true);
        QCOMPARE(titlesOf(copy), (QStringList{"A", "B", "C", "D"}));
        QCOMPARE(titlesOf(cards), (QStringList{"B", "A", "D", "C"}));
        QCOMPARE(copy.first().content, QString("x"));  // whole cards moved, not only titles
    }

    // Rows where UTF-8 byte count and UTF-16 length differ: each Chinese character is one code
    // unit but three bytes, and each emoji or symbol outside the basic plane is a surrogate pair
    // of two units. The long row repeats six units 2000 times, so its length is 12000.
    void contentLengthCountsUtf16CodeUnits_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii, untrimmed") << QString("  two words \n");
        QTest::newRow("chinese") << QString("卡片笔记");
        QTest::newRow("outside the basic plane") << QString("a😀b𝄞");
        QTest::newRow("15 bytes") << QString("123456789012345");
        QTest::newRow("17 mixed bytes") << QString("12345678901234é");
        QTest::newRow("long mixed") << QString("ab卡😀\n").repeated(2000);
    }
    void contentLengthCountsUtf16CodeUnits() {
        QFETCH(QString, body);
        // Three routes to the same count: straight from UTF-8 bytes, from a QString, and from a
        // Utf8Text built from bytes; all must equal QString::size, which counts code units.
        QCOMPARE(Utf8Text::utf16Length(body.toUtf8()), body.size());
        QCOMPARE(Utf8Text(body).utf16Size(), body.size());
        QCOMPARE(Utf8Text::fromUtf8(body.toUtf8()).utf16Size(), body.size());
    }

    void contentLengthOfInvalidUtf8ReadsAsShown_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lone continuation") << QByteArray(
            "ab\x80"
            "cd");
        QTest::newRow("cut sequence") << QByteArray("ab\xE5\x8D");
        QTest::newRow("lead without continuation") << QByteArray("\xE5z").repeated(40);
        QTest::newRow("bytes above F8") << QByteArray("\xF8\xFF\xFE");
    }
    void contentLengthOfInvalidUtf8ReadsAsShown() {
        QFETCH(QByteArray, bytes);
        // Invalid input must count the way QString::fromUtf8 decodes it, so the sort length
        // matches the text as displayed.
        QCOMPARE(Utf8Text::fromUtf8(bytes).utf16Size(), QString::fromUtf8(bytes).size());
    }

    void timesSortByInstantAcrossAClockChange() {
        // At the end of summer time in Berlin, 02:30 summer time comes before 02:10 winter time.
        const QByteArray zone = qgetenv("TZ");
        // TZ is read before it is changed so it can be put back; tzset makes the C library and the
        // local-time conversions below use the new zone.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // 00:30 UTC is 02:30 summer time; forty minutes later the clocks have gone back, so the
        // wall clock reads 02:10 though the instant is later.
        const qint64 summer = QDateTime(QDate(2024, 10, 27), QTime(0, 30), QTimeZone::utc())
                                  .toSecsSinceEpoch();  // 02:30 CEST
        const qint64 winter = summer + 40 * 60;         // 02:10 CET
        // The list mixes a card with no edit time, one a month earlier, and one stored in UTC a
        // minute after summer, so the sort must use instants, not wall-clock fields or time specs.
        QList<MetaCard> cards{
            MetaCard{
                .id = "w", .title = "winter", .updatedAt = QDateTime::fromSecsSinceEpoch(winter)},
            MetaCard{.id = "n", .title = "none"},
            MetaCard{
                .id = "s", .title = "summer", .updatedAt = QDateTime::fromSecsSinceEpoch(summer)},
            MetaCard{.id = "e",
                     .title = "earlier",
                     .updatedAt = QDateTime::fromSecsSinceEpoch(summer - 86400 * 30)},
            MetaCard{.id = "u",
                     .title = "utc",
                     .updatedAt = QDateTime::fromSecsSinceEpoch(summer + 60, QTimeZone::utc())},
        };
        // These checks confirm the zone took effect, so the sort really sees a later instant with
        // an earlier local time.
        QCOMPARE(cards[0].updatedAt->time(), QTime(2, 10));
        QCOMPARE(cards[2].updatedAt->time(), QTime(2, 30));
        // Ascending puts the card without a time first and descending puts it last, so a missing
        // time sorts as the smallest key.
        CardSorter::sortCards(cards, CardSortMode::updatedAt, true);
        QCOMPARE(titlesOf(cards), (QStringList{"none", "earlier", "summer", "utc", "winter"}));
        CardSorter::sortCards(cards, CardSortMode::updatedAt, false);
        QCOMPARE(titlesOf(cards), (QStringList{"winter", "utc", "summer", "earlier", "none"}));
        // isNull tells an unset TZ from an empty one, so an unset variable is unset again instead
        // of being left empty.
        if (zone.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", zone);
        }
        tzset();
    }

    // Enough cards for the counting, the radix and the comparison sorts, with many equal keys:
    // the order must be that of a stable sort of the plain keys.
    void manyCardsSortLikeAPlainSort_data() {
        QTest::addColumn<QString>("times");
        QTest::addColumn<CardSortMode>("mode");
        QTest::newRow("scattered times") << "scattered" << CardSortMode::createdAt;
        QTest::newRow("times in order") << "ordered" << CardSortMode::createdAt;
        QTest::newRow("times nearly in order") << "nearly" << CardSortMode::createdAt;
        QTest::newRow("times in reverse order") << "reversed" << CardSortMode::createdAt;
        QTest::newRow("times far apart") << "far" << CardSortMode::createdAt;
        QTest::newRow("body lengths") << "scattered" << CardSortMode::contentLength;
        QTest::newRow("link counts") << "scattered" << CardSortMode::linkCount;
    }
    void manyCardsSortLikeAPlainSort() {
        QFETCH(QString, times);
        QFETCH(CardSortMode, mode);
        // Keys are kept as plain integers for the chosen mode: milliseconds since the epoch, body
        // length in code units, or reference count.
        constexpr int kCards = 3000;
        QList<MetaCard> cards;
        std::vector<qint64> keys;
        ShuffleRandom random(5);
        for (int i = 0; i < kCards; ++i) {
            MetaCard card{.id = QString::number(i), .title = QString::number(i)};
            // Seconds, so that cards share times.
            qint64 second = qint64(random.bounded(1000));
            if (times == "ordered" || times == "nearly") {
                // i / 3 gives runs of three cards per second: cards 0 to 2 share second 0, cards 3
                // to 5 second 1, and so on.
                second = i / 3;
            } else if (times == "reversed") {
                // Reversed runs: card 0 gets 1000 and cards 1 to 3 get 999.
                second = (kCards - i) / 3;
            } else if (times == "far") {
                // One of four values 3000000000 apart: a draw of 0 gives -6000000000 and a draw of
                // 3 gives 3000000000, far outside a 32-bit count of seconds.
                second = qint64(random.bounded(4)) * 3000000000LL - 6000000000LL;
            }
            // Cards 7, 107, 207 and so on get a random second, breaking the runs in a few places.
            if (times == "nearly" && i % 100 == 7) {
                second = qint64(random.bounded(1000));
            }
            card.createdAt = QDateTime::fromSecsSinceEpoch(1700000000 + second);
            // Between 0 and 49 copies of é, each one UTF-16 unit, so body lengths repeat often.
            card.content = QString(int(random.bounded(50)), QChar(u'é'));
            // Zero to three references per card, giving many ties in link count.
            for (int link = int(random.bounded(4)); link > 0; --link) {
                card.references.append(MetaCardReference(QString::number(link), "x"));
            }
            cards.append(card);
            // The key kept for each card must be the same value the mode sorts by, or the expected
            // order would not match.
            keys.push_back(mode == CardSortMode::createdAt ? card.createdAt->toMSecsSinceEpoch()
                           : mode == CardSortMode::contentLength ? card.content.toString().size()
                                                                 : card.references.size());
        }
        // The expected order is a stable sort of card indices by key, so ties stay in list order;
        // descending and ascending are each checked against it.
        for (bool ascending : {false, true}) {
            std::vector<int> expected(cards.size());
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                return ascending ? keys[a] < keys[b] : keys[a] > keys[b];
            });
            QList<MetaCard> sorted = cards;
            CardSorter::sortCards(sorted, mode, ascending);
            for (int i = 0; i < sorted.size(); ++i) {
                // Ids are compared one place at a time, so a failure names the first wrong place.
                QCOMPARE(sorted[i].id, cards[expected[i]].id);
            }
        }
    }

    void modesHaveTheirTextsAndLabels() {
        // Eight modes in all; text forms carry the enum's type name as a prefix, an unknown text
        // gives nullopt, and labels end in a space.
        QCOMPARE(CardSortModes::kAll.size(), size_t(8));
        QCOMPARE(CardSortModes::toString(CardSortMode::backlinkCount),
                 QString("CardSortMode.backlinkCount"));
        QCOMPARE(CardSortModes::fromString("CardSortMode.contentLength"),
                 std::optional(CardSortMode::contentLength));
        QCOMPARE(CardSortModes::fromString("sideways"), std::nullopt);
        QCOMPARE(CardSortModes::label(CardSortMode::childCount), QString("Children "));
        QCOMPARE(CardSortModes::label(CardSortMode::linkCount), QString("Links "));
    }

    void generatorIsSplitMix64() {
        // The published first outputs of SplitMix64 from the state 0.
        ShuffleRandom random(0);
        QCOMPARE(random.next(), 0xE220A8397B1DCDAFULL);
        QCOMPARE(random.next(), 0x6E789E6AA1B965F4ULL);
        QCOMPARE(random.next(), 0x06C45D188009454FULL);
        // bounded(7) must stay below its bound on each of 1000 draws from seed 1.
        ShuffleRandom bounded(1);
        for (int i = 0; i < 1000; ++i) {
            QVERIFY(bounded.bounded(7) < 7);
        }
    }

    void shuffleIsFixedBySeedAndIds_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<QStringList>("firstThree");
        // Splitting at empty strings with SkipEmptyParts gives the 20 letters a to t as separate
        // ids.
        const QStringList letters = QString("abcdefghijklmnopqrst").split("", Qt::SkipEmptyParts);
        // Worked out independently of this code (the generator and the shuffle in a script).
        QTest::newRow("seed 0") << letters << quint64(0) << QStringList{"k", "o", "e"};
        QTest::newRow("seed 1") << letters << quint64(1) << QStringList{"b", "o", "k"};
    }
    void shuffleIsFixedBySeedAndIds() {
        QFETCH(QStringList, ids);
        QFETCH(quint64, seed);
        QFETCH(QStringList, firstThree);
        QList<MetaCard> cards = cardsWithIds(ids);
        CardSorter::stableShuffle(cards, seed);
        QCOMPARE(idsOf(cards).mid(0, 3), firstThree);
        // Besides the fixed first three, the whole order must equal referenceShuffle, so the
        // shuffle is exactly an id sort followed by the Fisher-Yates walk.
        QCOMPARE(idsOf(cards), referenceShuffle(ids, seed));
        // The order the cards come in does not matter.
        QStringList reversed = ids;
        std::reverse(reversed.begin(), reversed.end());
        QList<MetaCard> again = cardsWithIds(reversed);
        CardSorter::stableShuffle(again, seed);
        // Reversed input gives the same order, since the ids are sorted before shuffling.
        QCOMPARE(idsOf(again), idsOf(cards));
    }

    void shuffleOrdersIdsByCodeUnits_data() {
        QTest::addColumn<QStringList>("ids");
        // Ids of the store's alphabet sharing long prefixes, short ids, and ids beyond ASCII
        // (compared as code units: capitals before small letters, "_" between them).
        QTest::newRow("shared prefixes") << QStringList{"AAAAAAAAAAz",
                                                        "AAAAAAAAAAa",
                                                        "AAAAAAAAAA_",
                                                        "AAAAAAAAAA-",
                                                        "AAAAAAAAAA0",
                                                        "AAAAAAAAAAA",
                                                        "AAAAAAAAAA",
                                                        "AAAAAAAAA",
                                                        "b",
                                                        "B",
                                                        "_"};
        QTest::newRow("beyond ascii") << QStringList{"é1", "e1", "卡", "z", "Ω", "E"};
        QStringList many;
        ShuffleRandom random(3);
        const QString alphabet = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
        // 500 ids share the prefix sameprefix and differ in 11 characters drawn from the
        // 64-character alphabet; bounded(64) indexes it from 0 to 63.
        for (int i = 0; i < 500; ++i) {
            QString id = "sameprefix";
            for (int c = 0; c < 11; ++c) {
                id += alphabet[int(random.bounded(64))];
            }
            many.append(id);
        }
        QTest::newRow("500 ids") << many;
    }
    void shuffleOrdersIdsByCodeUnits() {
        QFETCH(QStringList, ids);
        // Each row is shuffled with three seeds and compared with referenceShuffle, so any id
        // order other than UTF-16 code units would show.
        for (quint64 seed : {0ULL, 7ULL, 123456789ULL}) {
            QList<MetaCard> cards = cardsWithIds(ids);
            CardSorter::stableShuffle(cards, seed);
            QCOMPARE(idsOf(cards), referenceShuffle(ids, seed));
        }
    }

    void shuffleChangesWithSeedAndWithTheSetOfCards() {
        QStringList ids;
        for (int i = 0; i < 30; ++i) {
            // Ids card00 to card29, padded to two digits, so text order matches number order.
            ids.append(QString("card%1").arg(i, 2, 10, QChar('0')));
        }
        QList<MetaCard> first = cardsWithIds(ids);
        QList<MetaCard> second = cardsWithIds(ids);
        CardSorter::stableShuffle(first, 0);
        CardSorter::stableShuffle(second, 1);
        // Different seeds must give different orders for these 30 ids.
        QVERIFY(idsOf(first) != idsOf(second));
        // Adding card30 must change where the first 30 land: the walk starts one index higher, so
        // the draws fall on different places.
        QList<MetaCard> more = cardsWithIds(ids + QStringList{"card30"});
        CardSorter::stableShuffle(more, 0);
        QVERIFY(idsOf(more).mid(0, 30) != idsOf(first));
        // An edited card (same id, new text) keeps its place.
        QList<MetaCard> edited = cardsWithIds(ids);
        // Only the content changes; the order depends on ids alone, so it matches first.
        edited[4].content = "new text";
        CardSorter::stableShuffle(edited, 0);
        QCOMPARE(idsOf(edited), idsOf(first));
    }
};

QTEST_APPLESS_MAIN(TestCardSorter)
#include "tst_card_sorter.moc"

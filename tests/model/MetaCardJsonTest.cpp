/*
 * Tests MetaCard's JSON form and its helpers: ids from Id::newId, round trips through JSON text,
 * IsoDateTime::parse, defaults for absent or null keys, JsonFormatError on wrong types, Tag and
 * MetaCardReference, and humanized times. Cards are built with designated initializers, so every
 * field not named keeps its default, the id included. Times are built in local time through local,
 * and parsed times are expected back in local time.
 */
#include "model/HumanizedTime.h"
#include "model/Id.h"
#include "model/IsoDateTime.h"
#include "model/JsonFormatError.h"
#include "model/MetaCard.h"
#include "model/MetaCardReference.h"
#include "model/Tag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {

// qFatal ends the whole run: broken JSON here is an error in the test data, not a case under test.
QJsonObject parseObject(const char* json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON %s: %s", json, qPrintable(error.errorString()));
    return doc.object();
}

// ms defaults to 0, so whole-second times equal those parsed from text with a zero or missing
// fraction.
QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

}  // namespace

class MetaCardJsonTest : public QObject {
    Q_OBJECT

private slots:
    void newIdsHaveTheRightShape() {
        const QByteArray alphabet(Id::kAlphabet);
        QSet<QString> ids;
        QSet<QChar> symbols;
        for (int i = 0; i < 3000; ++i) {
            const QString id = Id::newId();
            // Each id is 21 characters long, each character comes from Id::kAlphabet, and all 3000
            // must differ.
            QCOMPARE(id.size(), 21);
            for (QChar c : id) {
                QVERIFY2(alphabet.contains(char(c.unicode())), qPrintable(id));
                symbols.insert(c);
            }
            ids.insert(id);
        }
        QCOMPARE(ids.size(), 3000);
        // 63,000 uniform draws leave no symbol out unless the draw is biased.
        QCOMPARE(symbols.size(), 64);
    }

    void newCardIsEmptyWithFreshId() {
        // Default-built cards each get a fresh 21-character id; their times are empty optionals
        // and every list is empty.
        const MetaCard a;
        const MetaCard b;
        QCOMPARE(a.id.size(), 21);
        QVERIFY(a.id != b.id);
        QVERIFY(a.title.isEmpty() && a.content.isEmpty());
        QVERIFY(!a.createdAt && !a.updatedAt);
        QVERIFY(a.tags.isEmpty() && a.from.isEmpty() && a.references.isEmpty() &&
                a.referenced.isEmpty() && a.to.isEmpty());
    }

    void roundTrip_data() {
        QTest::addColumn<MetaCard>("card");
        // A card built without an id keeps its generated one through the round trip, with both
        // times written as null.
        QTest::newRow("never stored") << MetaCard{.title = "T", .content = "body"};
        QTest::newRow("stored, whole seconds")
            << MetaCard{.id = "abc",
                        .title = "T",
                        .createdAt = local(2023, 5, 1, 10, 20, 30),
                        .updatedAt = local(2024, 1, 2, 3, 4, 5)};
        // Milliseconds 7 and 999 check that the fraction survives, and c2's own to list checks
        // that nesting does too.
        QTest::newRow("milliseconds and relations") << MetaCard{
            .id = "x",
            .title = "中文 title",
            .content = "a [[b]]\nc",
            .createdAt = local(2023, 5, 1, 10, 20, 30, 7),
            .updatedAt = local(2023, 5, 1, 10, 20, 30, 999),
            .tags = {"t1", "t2"},
            .from = {MetaCard{.id = "p", .title = "P"}},
            .references = {MetaCard{.id = "b", .title = "b"}},
            .referenced = {MetaCard{.id = "r", .title = "R"}},
            .to = {MetaCard{.id = "c1", .title = "C1"},
                   MetaCard{.id = "c2", .title = "C2", .to = {MetaCard{.id = "g", .title = "G"}}}}};
    }

    void roundTrip() {
        QFETCH(MetaCard, card);
        // Through the text form, as drafts are stored.
        const QByteArray text = QJsonDocument(card.toJson()).toJson();
        const MetaCard back = MetaCard::fromJson(QJsonDocument::fromJson(text).object());
        // Comparing the JSON objects covers every written field; id, times and the to count are
        // also checked on the card itself.
        QCOMPARE(back.toJson(), card.toJson());
        QCOMPARE(back.id, card.id);
        QCOMPARE(back.createdAt, card.createdAt);
        QCOMPARE(back.updatedAt, card.updatedAt);
        QCOMPARE(back.to.size(), card.to.size());

        const MetaCard copy = card.clone();
        QCOMPARE(copy.toJson(), card.toJson());
        // clone gives a to list of its own; an empty one may stay shared.
        QVERIFY(!copy.to.isSharedWith(card.to) || card.to.isEmpty());
    }

    void jsonTimes() {
        const MetaCard unsaved{.id = "u"};
        // Absent times are written as null. Present ones get milliseconds and a four-digit year:
        // year 987 becomes "0987" and 45 ms becomes ".045".
        QVERIFY(unsaved.toJson().value("createdAt").isNull());
        QVERIFY(unsaved.toJson().value("updatedAt").isNull());
        const MetaCard saved{.createdAt = local(2023, 5, 1, 10, 20, 30),
                             .updatedAt = local(987, 12, 31, 23, 59, 59, 45)};
        QCOMPARE(saved.toJson().value("createdAt").toString(), "2023-05-01T10:20:30.000");
        QCOMPARE(saved.toJson().value("updatedAt").toString(), "0987-12-31T23:59:59.045");
    }

    void parseTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");  // invalid: the text is refused
        QTest::newRow("milliseconds") << "2023-05-01T10:20:30.000" << local(2023, 5, 1, 10, 20, 30);
        // Fractions are read to milliseconds: ".123456" gives 123 ms and ".5" gives 500.
        QTest::newRow("microseconds dropped")
            << "2023-05-01T10:20:30.123456" << local(2023, 5, 1, 10, 20, 30, 123);
        QTest::newRow("short fraction")
            << "2023-05-01T10:20:30.5" << local(2023, 5, 1, 10, 20, 30, 500);
        QTest::newRow("no fraction") << "2023-05-01T10:20:30" << local(2023, 5, 1, 10, 20, 30);
        // A blank may replace the "T", and missing seconds or a missing time default to zero.
        QTest::newRow("blank separator") << "2023-05-01 10:20" << local(2023, 5, 1, 10, 20, 0);
        QTest::newRow("date only") << "2023-05-01" << local(2023, 5, 1, 0, 0, 0);
        // "Z" and offsets are converted to local time: 10:20:30 at +02:00 is 08:20:30 UTC.
        QTest::newRow("utc")
            << "2023-05-01T10:20:30Z"
            << QDateTime(QDate(2023, 5, 1), QTime(10, 20, 30), Qt::UTC).toLocalTime();
        QTest::newRow("offset")
            << "2023-05-01T10:20:30+02:00"
            << QDateTime(QDate(2023, 5, 1), QTime(8, 20, 30), Qt::UTC).toLocalTime();
        QTest::newRow("not a date") << "yesterday" << QDateTime();
        QTest::newRow("month 13") << "2023-13-01T00:00:00" << QDateTime();
        QTest::newRow("trailing text") << "2023-05-01T10:20:30.000 x" << QDateTime();
    }

    void parseTime() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = IsoDateTime::parse(text);
        if (!expected.isValid()) {
            QVERIFY(!parsed);
            // A time that parse refuses also makes fromJson throw for createdAt, rather than
            // leaving the field empty.
            QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                     MetaCard::fromJson(QJsonObject{{"createdAt", text}}));
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        // Results are in local time even when the text gave "Z" or an offset.
        QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
    }

    void absentAndNullKeysTakeDefaults() {
        const MetaCard card = MetaCard::fromJson(parseObject(
            R"({"title": null, "content": "c", "createdAt": null, "tags": null, "from": [{}]})"));
        QCOMPARE(card.id.size(), 21);
        QCOMPARE(card.title, "");
        QCOMPARE(card.content, "c");
        QVERIFY(!card.createdAt && !card.updatedAt);
        QVERIFY(card.tags.isEmpty());
        QCOMPARE(card.from.size(), 1);
        QCOMPARE(card.from[0].id().size(), 21);
        QVERIFY(card.from[0].id() != card.id);
    }

    void wrongTypesRaise_data() {
        QTest::addColumn<QByteArray>("json");
        // Each row gives one field a JSON type it does not accept. The last row puts it inside
        // referenced and then references, so errors are raised from nested cards too.
        QTest::newRow("id number") << QByteArray(R"({"id": 5})");
        QTest::newRow("title bool") << QByteArray(R"({"title": true})");
        QTest::newRow("content object") << QByteArray(R"({"content": {}})");
        QTest::newRow("time number") << QByteArray(R"({"createdAt": 1683000000})");
        QTest::newRow("tags text") << QByteArray(R"({"tags": "a"})");
        QTest::newRow("tag number") << QByteArray(R"({"tags": ["a", 1]})");
        QTest::newRow("from object") << QByteArray(R"({"from": {"id": "a"}})");
        QTest::newRow("to element text") << QByteArray(R"({"to": ["a"]})");
        QTest::newRow("nested wrong type")
            << QByteArray(R"({"referenced": [{"references": [{"title": 3}]}]})");
    }

    void wrongTypesRaise() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                 MetaCard::fromJson(parseObject(json.constData())));
    }

    void tagAndReference() {
        const Tag tag{.id = "t",
                      .name = "news",
                      .count = 3,
                      .createdAt = local(2023, 5, 1, 10, 20, 30),
                      .updatedAt = local(2023, 6, 1, 10, 20, 30)};
        // A Tag round-trips equal, and its text form leaves count out.
        QCOMPARE(Tag::fromJson(tag.toJson()), tag);
        QCOMPARE(tag.toString(),
                 "Tag{id: t, name: news, createdAt: 2023-05-01T10:20:30.000, updatedAt: "
                 "2023-06-01T10:20:30.000}");
        // count must be a JSON number; the string "3" raises.
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, Tag::fromJson(parseObject(R"({"count": "3"})")));

        const MetaCardReference ref("i", "T");
        QCOMPARE(MetaCardReference::fromJson(ref.toJson()), ref);
        // Reference equality includes the title: the same id "i" with title "U" is unequal.
        QVERIFY(!(ref == MetaCardReference("i", "U")));
        QCOMPARE(ref.toString(), "MetaCardReference{id: i, title: T}");
    }

    void humanized_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("shortForm");
        QTest::addColumn<QString>("withYear");
        // The short form is month-day hours:minutes, and withYear puts a two-digit year in front:
        // 2024-03-05 14:07:09 gives "03-05 14:07" and "24-03-05 14:07".
        QTest::newRow("2024") << local(2024, 3, 5, 14, 7, 9) << "03-05 14:07"
                              << "24-03-05 14:07";
        // 23:59:59.999 stays 23:59: seconds are dropped, not rounded into the minute.
        QTest::newRow("1999") << local(1999, 12, 31, 23, 59, 59, 999) << "12-31 23:59"
                              << "99-12-31 23:59";
    }

    void humanized() {
        QFETCH(QDateTime, time);
        QFETCH(QString, shortForm);
        QFETCH(QString, withYear);
        QCOMPARE(humanizedTime(time), shortForm);
        QCOMPARE(humanizedTime(time, true), withYear);
        // The card's helpers give the same text as humanizedTime for createdAt and updatedAt.
        const MetaCard card{.createdAt = time, .updatedAt = time};
        QCOMPARE(card.humanizedCreatedAt(), shortForm);
        QCOMPARE(card.humanizedUpdatedAtWithYear(), withYear);
    }
};

QTEST_GUILESS_MAIN(MetaCardJsonTest)
#include "MetaCardJsonTest.moc"

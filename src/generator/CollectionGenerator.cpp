/*
 * Fills a database with a made-up card collection whose content follows from the seed and the time
 * given. The collection has titles, bodies that mix English and Chinese words, emphasis and LaTeX
 * formulas, tags, parent links that include a few cycles, references, projects with folders, and
 * trashed cards. Every choice comes from one Random in a fixed order, so the same seed and time
 * give the same collection, and adding or moving any draw changes everything drawn after it.
 * generate() first plans all cards in memory (ids, titles, times, tags, parents, cycles,
 * references, then bodies). It then writes tags, cards in batched transactions, projects and
 * trash, and counts what it wrote in a Summary.
 */
#include "generator/CollectionGenerator.h"

#include "generator/Vocabulary.h"

#include "model/Id.h"
#include "model/MetaCard.h"
#include "project/MetaCardProject.h"
#include "project/Project.h"
#include "project/TreeNode.h"
#include "store/CardTables.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/ProjectRepository.h"
#include "store/TagTables.h"
#include "store/TrashRepository.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <iterator>
#include <random>

namespace {

// Drawn only as the second added word of an English title.
const char* const kConnectives[] = {"and", "of", "with", "for", "in", "about", "from", "the"};

const char* const kFormulas[] = {"x^2 + y^2 = z^2",
                                 "e^{i\\pi} + 1 = 0",
                                 "\\int_0^1 x^2\\,dx = \\frac{1}{3}",
                                 "\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}",
                                 "\\lim_{n \\to \\infty} \\left(1 + \\frac{1}{n}\\right)^n = e",
                                 "a^2 - b^2 = (a-b)(a+b)",
                                 "\\sqrt{2} \\approx 1.414",
                                 "\\nabla \\cdot \\mathbf{E} = \\frac{\\rho}{\\varepsilon_0}",
                                 "P(A \\mid B) = \\frac{P(B \\mid A)\\,P(A)}{P(B)}",
                                 "\\binom{n}{k} = \\frac{n!}{k!\\,(n-k)!}",
                                 "f'(x) = \\lim_{h \\to 0} \\frac{f(x+h) - f(x)}{h}",
                                 "\\text{面积} = \\pi r^2"};

// Five years of 365 days, in seconds; the largest age a created time can have.
constexpr qint64 kFiveYears = qint64(5) * 365 * 24 * 3600;

// A seeded generator whose draws are the same on every platform (no standard distributions,
// whose results differ between library implementations).
class Random {
public:
    explicit Random(quint64 seed) : m_engine(seed) {}

    quint64 next() { return m_engine(); }
    // Uniform enough in 0..n-1 (n > 0); 0 for n <= 1.
    qsizetype below(qsizetype n) { return n <= 1 ? 0 : qsizetype(m_engine() % quint64(n)); }
    // The 64-bit form of below(), for spans of seconds such as kFiveYears.
    qint64 below64(qint64 n) { return n <= 1 ? 0 : qint64(m_engine() % quint64(n)); }
    // below(100) gives 0..99, so chance(30) holds for 30 of the 100 values; chance(0) never holds
    // and chance(100) always does.
    bool chance(int percent) { return below(100) < percent; }
    // The array's size comes from its type, so pick() takes only built-in arrays.
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(qsizetype(N))];
    }

    QString id() {
        QString out(Id::kLength, Qt::Uninitialized);
        for (int i = 0; i < Id::kLength; ++i) {
            // The low six bits of each draw give an index from 0 to 63 into Id::kAlphabet.
            out[i] = QLatin1Char(Id::kAlphabet[m_engine() & 63]);
        }
        return out;
    }

private:
    std::mt19937_64 m_engine;
};

// Words of running text: every word of the vocabulary, the common ones often.
QString english(Random& random) {
    return Vocabulary::english().word(random.next());
}

QString chinese(Random& random) {
    return Vocabulary::chinese().word(random.next());
}

// Words that name things (titles, tags, folders): the most common words left out.
constexpr qsizetype kCommonEnglish = 150;
constexpr qsizetype kCommonChinese = 100;

QString englishName(Random& random) {
    return Vocabulary::english().word(random.next(), kCommonEnglish);
}

QString chineseName(Random& random) {
    return Vocabulary::chinese().word(random.next(), kCommonChinese);
}

// Upper-cases only the first QChar; an empty word is returned as it is.
QString capitalized(QString word) {
    if (!word.isEmpty()) {
        word[0] = word[0].toUpper();
    }
    return word;
}

// A title in one of three styles: English words, Chinese words, or both.
QString titleText(Random& random) {
    // Style 0 is a capitalized word plus one to three more, where the second added word is a
    // connective 30% of the time. Style 1 is two or three Chinese words with no spaces. Style 2 is
    // two English words followed by two Chinese words.
    switch (random.below(3)) {
        case 0: {
            QString title = capitalized(englishName(random));
            const qsizetype words = 1 + random.below(3);
            for (qsizetype i = 0; i < words; ++i) {
                title += u' ';
                title += (i == 1 && random.chance(30))
                             ? QString::fromUtf8(random.pick(kConnectives))
                             : englishName(random);
            }
            return title;
        }
        case 1: {
            QString title;
            const qsizetype words = 2 + random.below(2);
            for (qsizetype i = 0; i < words; ++i) {
                title += chineseName(random);
            }
            return title;
        }
        default:
            return capitalized(englishName(random)) + u' ' + englishName(random) + u' ' +
                   chineseName(random) + chineseName(random);
    }
}

// Unique titles: a title already taken gets the first free number after it.
QString uniqueTitle(Random& random, QSet<QString>& taken) {
    const QString base = titleText(random);
    QString title = base;
    // "Algebra Notes" already taken gives "Algebra Notes 2", then "Algebra Notes 3", until a free
    // one is found; the result is added to `taken`.
    for (int n = 2; taken.contains(title); ++n) {
        title = base + u' ' + QString::number(n);
    }
    taken.insert(title);
    return title;
}

QString inlineFormula(Random& random) {
    // Wraps the formula in $$ on both sides. It is used inside sentences and as a block of its
    // own.
    return QStringLiteral("$$") + QString::fromUtf8(random.pick(kFormulas)) + QStringLiteral("$$");
}

QString decorated(Random& random, QString word) {
    // Rolls 0–5 give bold (6%), rolls 6–10 give italic (5%), and the rest are left plain.
    const qsizetype roll = random.below(100);
    if (roll < 6) {
        return QStringLiteral("**") + word + QStringLiteral("**");
    }
    if (roll < 11) {
        return u'*' + word + u'*';
    }
    return word;
}

QString englishSentence(Random& random) {
    // Five to fifteen words; each word after the first is a formula 4% of the time.
    const qsizetype words = 5 + random.below(11);
    QString out = capitalized(english(random));
    for (qsizetype i = 1; i < words; ++i) {
        out += u' ';
        if (random.chance(4)) {
            out += inlineFormula(random);
        } else {
            out += decorated(random, english(random));
        }
    }
    out += u'.';
    return out;
}

QString chineseSentence(Random& random) {
    // Four to twelve words. Formulas and English words get spaces around them, and a comma may
    // follow any word but the last.
    const qsizetype words = 4 + random.below(9);
    QString out;
    for (qsizetype i = 0; i < words; ++i) {
        if (random.chance(4)) {
            out += u' ' + inlineFormula(random) + u' ';
        } else if (random.chance(8)) {
            out += u' ' + english(random) + u' ';  // an English word in Chinese text
        } else {
            out += decorated(random, chinese(random));
        }
        if (i + 1 < words && random.chance(15)) {
            out += QStringLiteral("，");
        }
    }
    out += QStringLiteral("。");
    return out;
}

QString sentence(Random& random) {
    return random.chance(50) ? englishSentence(random) : chineseSentence(random);
}

// A body of one to six blocks: paragraphs, bullet lists and formulas on their own line, with a
// [[reference]] to each title of `references` somewhere in it.
QString body(Random& random, const QStringList& references) {
    QStringList blocks;
    // One to six blocks. Kinds 0–5 give a paragraph of one to three sentences, kinds 6–8 give a
    // list of two to five items, and kind 9 gives a formula.
    const qsizetype count = 1 + random.below(6);
    for (qsizetype b = 0; b < count; ++b) {
        const qsizetype kind = random.below(10);
        if (kind < 6) {
            QString paragraph = sentence(random);
            const qsizetype more = random.below(3);
            for (qsizetype i = 0; i < more; ++i) {
                paragraph += u' ' + sentence(random);
            }
            blocks.append(paragraph);
        } else if (kind < 9) {
            QStringList items;
            const qsizetype lines = 2 + random.below(4);
            for (qsizetype i = 0; i < lines; ++i) {
                items.append(QStringLiteral("* ") + sentence(random));
            }
            blocks.append(items.join(u'\n'));
        } else {
            blocks.append(inlineFormula(random));
        }
    }
    for (const QString& title : references) {
        // `blocks` holds at least one block here, so each reference lands in a block picked at
        // random.
        QString& block = blocks[random.below(blocks.size())];
        block += random.chance(50) ? QStringLiteral(" See [[") + title + QStringLiteral("]].")
                                   : QStringLiteral(" 参见[[") + title + QStringLiteral("]]。");
    }
    return blocks.join(QStringLiteral("\n\n"));
}

QStringList tagPool(Random& random, qsizetype size) {
    QStringList names;
    QSet<QString> taken;
    // Adds only names not seen before, so the pool's names are all distinct.
    while (names.size() < size) {
        QString name;
        switch (random.below(4)) {
            case 0:
                name = englishName(random);
                break;
            case 1:
                name = chineseName(random);
                break;
            case 2:
                name = englishName(random) + u'/' + englishName(random);
                break;
            default:
                name = englishName(random) + u'-' + chineseName(random);
                break;
        }
        if (!taken.contains(name)) {
            taken.insert(name);
            names.append(name);
        }
    }
    return names;
}

struct CardPlan {
    QString id;
    QString title;
    QString content;
    QStringList tags;
    // Index of the parent plan in `plans`, or -1 for none.
    qsizetype parent = -1;
    // Indexes into `plans`, never the card's own and never repeated.
    QList<qsizetype> references;
    QDateTime createdAt;
    QDateTime updatedAt;
};

MetaCardReference shortCard(const CardPlan& plan) {
    return MetaCardReference(plan.id, plan.title);
}

QStringList someTags(Random& random, const QStringList& pool) {
    // Popular tags come first in the pool: a skewed pick makes a few of them common.
    // A pool smaller than the draw gives every one of its names.
    const qsizetype count = std::min<qsizetype>(1 + random.below(5), pool.size());
    QStringList tags;
    while (tags.size() < count) {
        // The inner draw m lies in 0..size-1 and the index in 0..m. For a pool of 10, index 0 can
        // come from every m, while index 9 comes only when m is 9, one time in ten.
        const QString& name = pool[random.below(random.below(pool.size()) + 1)];
        if (!tags.contains(name)) {
            tags.append(name);
        }
    }
    return tags;
}

}  // namespace

CollectionGenerator::Summary CollectionGenerator::generate(MyDatabase& database,
                                                           const Options& options) {
    Random random(options.seed);
    // A negative count gives an empty collection.
    const qsizetype n = std::max<qsizetype>(0, options.cards);
    const QDateTime now = options.now.isValid()
                              ? options.now
                              : QDateTime(QDate::currentDate(), QTime(0, 0), QTimeZone::utc());
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    Summary summary;

    // The pool has at least one name, so someTags() always has a name to give.
    const QStringList pool = tagPool(random, std::max<qsizetype>(1, options.tagPool));
    QSet<QString> titles;
    titles.reserve(n);
    QList<CardPlan> plans(n);
    for (CardPlan& plan : plans) {
        plan.id = random.id();
        plan.title = uniqueTitle(random, titles);
        const qint64 created = nowSeconds - random.below64(kFiveYears);
        plan.createdAt = QDateTime::fromSecsSinceEpoch(created);
        // below64(now - created + 1) lies in 0..now-created, so the update falls between the
        // creation and now, both included.
        plan.updatedAt =
            QDateTime::fromSecsSinceEpoch(created + random.below64(nowSeconds - created + 1));
        plan.tags = someTags(random, pool);
    }

    // Parents: each card may hang under an earlier one, which makes a forest.
    for (qsizetype i = 1; i < n; ++i) {
        if (random.chance(60)) {
            // A parent always has a lower index than its child, so these links alone cannot form a
            // cycle.
            plans[i].parent = random.below(i);
        }
    }
    // A few cycles: a card becomes the parent of the root of its own tree.
    const qsizetype wantedCycles = n < 3 ? 0 : std::max<qsizetype>(1, n / 2000);
    for (qsizetype attempt = 0; summary.cycles < wantedCycles && attempt < wantedCycles * 20;
         ++attempt) {
        const qsizetype card = random.below(n);
        if (plans[card].parent < 0) {
            continue;
        }
        qsizetype root = card;
        qsizetype steps = 0;
        // Stops after n steps, so a walk that enters a cycle made earlier ends; such a root still
        // has a parent and is skipped below.
        while (plans[root].parent >= 0 && steps <= n) {
            root = plans[root].parent;
            ++steps;
        }
        if (plans[root].parent >= 0 || root == card) {
            continue;  // already on a cycle
        }
        // The root now hangs under a card in its own tree, closing the loop card → … → root →
        // card.
        plans[root].parent = card;
        ++summary.cycles;
    }

    // References: about half the cards refer to one to three others.
    for (qsizetype i = 0; i < n && n > 1; ++i) {
        if (!random.chance(50)) {
            continue;
        }
        const qsizetype count = 1 + random.below(3);
        for (qsizetype k = 0; k < count; ++k) {
            // Draws from 0..n-2 and shifts the draws at or above i up by one. With n = 5 and i =
            // 2, the draws 0, 1, 2, 3 become 0, 1, 3, 4.
            qsizetype target = random.below(n - 1);
            if (target >= i) {
                ++target;  // never itself
            }
            // A repeated draw is dropped, so a card can end up with fewer references than `count`.
            if (!plans[i].references.contains(target)) {
                plans[i].references.append(target);
            }
        }
    }
    // Bodies are written only after every title is final, so each [[reference]] names the title
    // the target is saved with.
    for (CardPlan& plan : plans) {
        QStringList referenced;
        referenced.reserve(plan.references.size());
        for (qsizetype target : plan.references) {
            referenced.append(plans[target].title);
        }
        plan.content = body(random, referenced);
    }

    // The tags the cards use get ids from the seed too (saving a card makes a tag row with a
    // fresh id only for a name not stored yet): the order of a card's tags as read back
    // follows their ids, and it should not change between runs.
    QSet<QString> usedTags;
    for (const CardPlan& plan : plans) {
        for (const QString& tag : plan.tags) {
            usedTags.insert(tag);
        }
    }
    QList<TagRowValues> tagRows;
    // Ids are drawn in pool order and only for names in use, so the same seed gives each tag the
    // same id.
    for (const QString& name : pool) {
        if (usedTags.contains(name)) {
            tagRows.append({.id = random.id(), .name = name});
        }
    }
    TagTables(database).batchCreateOrUpdateTagRow(tagRows);

    // Writing, through the repository as the editor saves a card, many cards per transaction.
    MemoryDraftStorage drafts;
    MetaCardRepository cards(database, drafts);
    // A batch of zero or less is raised to 1, so the loop always moves forward.
    const qsizetype batch = std::max<qsizetype>(1, options.batchSize);
    for (qsizetype start = 0; start < n; start += batch) {
        database.transaction([&] {
            const qsizetype end = std::min(n, start + batch);
            for (qsizetype i = start; i < end; ++i) {
                const CardPlan& plan = plans[i];
                CardLinks from;
                // The parent is stored as the child's `from` link.
                if (plan.parent >= 0) {
                    from.append(shortCard(plans[plan.parent]));
                }
                CardLinks references;
                references.reserve(plan.references.size());
                for (qsizetype target : plan.references) {
                    references.append(shortCard(plans[target]));
                }
                cards.createOrUpdateMetaCard(MetaCard{.id = plan.id,
                                                      .title = plan.title,
                                                      .content = plan.content,
                                                      .createdAt = plan.createdAt,
                                                      .tags = plan.tags,
                                                      .from = from,
                                                      .references = references});
                // A save stamps the current time; the collection has its own history.
                CardTables(database).updateMetaCardRowUpdatedAt(plan.id, plan.updatedAt);
                summary.tagLinks += plan.tags.size();
                summary.edges += plan.parent >= 0 ? 1 : 0;
                summary.references += plan.references.size();
            }
        });
    }
    summary.cards = n;
    summary.tags = usedTags.size();

    // Projects, each with a few folders of cards; a few members are not filed yet.
    ProjectRepository projects(database);
    // Two projects plus one per 10000 cards, at most 12; 50000 cards give 7.
    const qsizetype projectCount = n == 0 ? 0 : std::min<qsizetype>(12, 2 + n / 10000);
    QSet<QString> projectNames;
    for (qsizetype p = 0; p < projectCount; ++p) {
        Project project{.id = random.id(), .name = uniqueTitle(random, projectNames)};
        project.createdAt = QDateTime::fromSecsSinceEpoch(nowSeconds - random.below64(kFiveYears));
        QList<MetaCardProject> members;
        QSet<qsizetype> filed;
        // Two to five folders, each making up to min(n, 3..30) draws. A card already filed in this
        // project is skipped, so a folder can come out smaller or empty, and each card belongs to
        // the project once.
        const qsizetype folders = 2 + random.below(4);
        for (qsizetype f = 0; f < folders; ++f) {
            TreeNode folder =
                TreeNode::folder(capitalized(englishName(random)) + u' ' + chineseName(random),
                                 random.chance(50) ? sentence(random) : QString());
            folder.id = random.id();
            const qsizetype size = std::min(n, 3 + random.below(28));
            for (qsizetype k = 0; k < size; ++k) {
                const qsizetype card = random.below(n);
                if (filed.contains(card)) {
                    continue;
                }
                filed.insert(card);
                folder.children.append(TreeNode::metaCard(plans[card].id));
                members.append({.metaCardId = plans[card].id, .projectId = project.id});
            }
            project.tree.append(folder);
        }
        // Zero to three more draws become members that are in no folder.
        const qsizetype unfiled = random.below(4);
        for (qsizetype k = 0; k < unfiled; ++k) {
            const qsizetype card = random.below(n);
            if (!filed.contains(card)) {
                filed.insert(card);
                members.append({.metaCardId = plans[card].id, .projectId = project.id});
            }
        }
        // One transaction per project, covering its tree and its memberships.
        database.transaction([&] {
            projects.createOrUpdateProject(project);
            projects.batchCreateOrUpdateMetaCardProjectRow(members);
        });
        ++summary.projects;
        summary.memberships += members.size();
    }

    // A few deleted cards in the trash.
    TrashRepository trash(database);
    // One trashed card per 500 cards, kept between 1 and 200: 1000 cards give 2, and 200000 give
    // 200.
    const qsizetype trashed = n == 0 ? 0 : std::clamp<qsizetype>(n / 500, 1, 200);
    database.transaction([&] {
        for (qsizetype t = 0; t < trashed; ++t) {
            const qint64 created = nowSeconds - random.below64(kFiveYears);
            trash.createDeletedMetaCard(
                MetaCard{.id = random.id(),
                         .title = uniqueTitle(random, titles),
                         .content = body(random, {}),
                         .createdAt = QDateTime::fromSecsSinceEpoch(created),
                         .tags = someTags(random, pool)});
        }
    });
    summary.trashed = trashed;
    return summary;
}

#pragma once

#include "browse/CardListModel.h"
#include "browse/CardViewScreenArguments.h"
#include "model/MetaCard.h"
#include "store/Subscription.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

// The card view ("/card_view"): one card as the store holds it now, read again after every
// write to the cards, its sidebar of neighbours, and what its bar and menu do with it.
//
// A card that no stored card matches (deleted meanwhile, or named by an old link) is `missing`:
// the view says so instead of showing a card; when it comes back (restored from the trash) the
// view shows it again.
class CardViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route /card_view")
    Q_PROPERTY(QString cardId READ cardId CONSTANT)
    Q_PROPERTY(QString heroPrefix READ heroPrefix CONSTANT)
    Q_PROPERTY(bool found READ found NOTIFY metaCardChanged)
    Q_PROPERTY(bool missing READ missing NOTIFY metaCardChanged)
    Q_PROPERTY(QString title READ title NOTIFY metaCardChanged)
    Q_PROPERTY(QString content READ content NOTIFY metaCardChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY metaCardChanged)
    Q_PROPERTY(QStringList parentTitles READ parentTitles NOTIFY metaCardChanged)
    Q_PROPERTY(QStringList childrenDeduped READ childrenDeduped NOTIFY metaCardChanged)
    Q_PROPERTY(QStringList childrenDuped READ childrenDuped NOTIFY metaCardChanged)
    Q_PROPERTY(QStringList backlinksDeduped READ backlinksDeduped NOTIFY metaCardChanged)
    Q_PROPERTY(QStringList backlinksDuped READ backlinksDuped NOTIFY metaCardChanged)
    Q_PROPERTY(CardListModel* sidebar READ sidebar CONSTANT)
    // Body lines of the sidebar's tiles: the stored "card_display_lines" as it is (1 when
    // absent), not limited to the choices the settings offer.
    Q_PROPERTY(int sidebarLines READ sidebarLines NOTIFY sidebarLinesChanged)
public:
    explicit CardViewController(CardViewScreenArguments arguments, QObject* parent = nullptr);
    ~CardViewController() override;

    const MetaCard& metaCard() const { return m_metaCard; }
    QString cardId() const { return m_cardId; }
    QString heroPrefix() const { return m_heroPrefix; }
    bool found() const { return m_found; }
    bool missing() const { return m_missing; }
    QString title() const { return m_metaCard.title; }
    QString content() const { return m_metaCard.content.toString(); }
    QStringList tags() const { return m_metaCard.tags; }
    QStringList parentTitles() const { return m_metaCard.from.titles(); }
    QStringList childrenDeduped() const { return m_metaCard.toDeduped().titles(); }
    QStringList childrenDuped() const { return m_metaCard.toDuped().titles(); }
    QStringList backlinksDeduped() const { return m_metaCard.referencedDeduped().titles(); }
    QStringList backlinksDuped() const { return m_metaCard.referencedDuped().titles(); }
    CardListModel* sidebar() { return &m_sidebar; }
    int sidebarLines() const;

    // The information dialog's lines: {label, value}, the label a translation key.
    Q_INVOKABLE QVariantList infoLines() const;
    // Copy the card as Markdown ("# " title, an empty line, the body), its title, its body or
    // its link to the clipboard, then say so.
    Q_INVOKABLE void copyCard();
    Q_INVOKABLE void copyTitle();
    Q_INVOKABLE void copyContent();
    Q_INVOKABLE void copyUrl();
    // Whether the card may go to the trash: not while other cards' bodies refer to it (then the
    // error message says so).
    Q_INVOKABLE bool checkDeletable();
    // Moves the card to the trash, takes it out of the cards and of every project, in one
    // transaction. False (and nothing changed) when the transaction fails.
    Q_INVOKABLE bool deleteCard();

signals:
    void metaCardChanged();
    void sidebarLinesChanged();

private:
    void deliver(MetaCard card);
    void collectionChanged();
    void updateSidebar();
    void copy(const QString& text);

    QString m_cardId;
    QString m_heroPrefix;
    MetaCard m_metaCard;
    bool m_found = false;
    bool m_missing = false;
    bool m_deleted = false;
    CardListModel m_sidebar;
    Subscription m_watch;
    QTimer m_collectionTimer;
};

#pragma once

#include "browse/MasonryLayout.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

#include <functional>
#include <unordered_map>
#include <vector>

class QQmlContext;
class QQmlPropertyMap;

// The engine of FlexGridView: a virtualised staggered grid. Tiles go where MasonryLayout puts
// them (model order, each in the column that ends highest), as tall as their delegate's
// implicitHeight and as wide as a column. One column is the same engine with a single column.
//
// The item does not scroll by itself: it sits in a Flickable's content item, is told the visible
// band through viewportY/viewportHeight, and sets its own height to the (estimated) content height.
// Layout is lazy: tiles are placed only as far as the viewport reaches; the rest of the extent is
// estimated from the average known tile height. Measured heights are kept, so tiles scrolled back
// into view are not measured again; only tiles within the viewport plus cacheBuffer have a
// delegate, and the first tile in view stays where it is while heights above it change. Model
// changes are applied incrementally and keep the delegates of unchanged rows.
class MasonryView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QQmlComponent* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(
        qreal columnSpacing READ columnSpacing WRITE setColumnSpacing NOTIFY columnSpacingChanged)
    Q_PROPERTY(qreal rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY rowSpacingChanged)
    Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal topPadding READ topPadding WRITE setTopPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal viewportY READ viewportY WRITE setViewportY NOTIFY viewportYChanged)
    Q_PROPERTY(qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY
                   viewportHeightChanged)
    Q_PROPERTY(qreal cacheBuffer READ cacheBuffer WRITE setCacheBuffer NOTIFY cacheBufferChanged)
    Q_PROPERTY(bool reuseItems READ reuseItems WRITE setReuseItems NOTIFY reuseItemsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(qreal columnWidth READ columnWidth NOTIFY columnWidthChanged)

public:
    explicit MasonryView(QQuickItem* parent = nullptr);
    ~MasonryView() override;

    QAbstractItemModel* model() const { return m_model; }
    void setModel(QAbstractItemModel* model);
    QQmlComponent* delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent* delegate);
    int columns() const { return m_layout.columns(); }
    void setColumns(int columns);
    qreal columnSpacing() const { return m_layout.columnSpacing(); }
    void setColumnSpacing(qreal spacing);
    qreal rowSpacing() const { return m_layout.rowSpacing(); }
    void setRowSpacing(qreal spacing);
    qreal leftPadding() const { return m_layout.leftPadding(); }
    void setLeftPadding(qreal padding);
    qreal rightPadding() const { return m_layout.rightPadding(); }
    void setRightPadding(qreal padding);
    qreal topPadding() const { return m_layout.topPadding(); }
    void setTopPadding(qreal padding);
    qreal bottomPadding() const { return m_layout.bottomPadding(); }
    void setBottomPadding(qreal padding);
    qreal viewportY() const { return m_viewportY; }
    void setViewportY(qreal y);
    qreal viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(qreal height);
    qreal cacheBuffer() const { return m_cacheBuffer; }
    void setCacheBuffer(qreal buffer);
    bool reuseItems() const { return m_reuseItems; }
    void setReuseItems(bool reuse);
    int count() const { return m_layout.count(); }
    qreal columnWidth() const { return m_layout.columnWidth(); }

    // The delegate of `index` when it exists (the tile is within the viewport and cache), else
    // null.
    Q_INVOKABLE QQuickItem* itemAtIndex(int index) const;
    // The y of the tile `index` in this item, laying out up to it first (tiles above it that were
    // never measured count with the estimated height). -1 for an index outside the model.
    Q_INVOKABLE qreal positionOfIndex(int index);
    // The lowest index whose tile starts at or below `y` (the model count when none does).
    Q_INVOKABLE int indexAtOrBelow(qreal y);
    // Applies pending layout work now instead of before the next frame.
    Q_INVOKABLE void forceLayout();
    // Number of columns for a window `width` logical pixels wide (3 above 1200, 2 above 800, 1).
    Q_INVOKABLE static int columnsForWidth(qreal width);

signals:
    void modelChanged();
    void delegateChanged();
    void columnsChanged();
    void columnSpacingChanged();
    void rowSpacingChanged();
    void paddingChanged();
    void viewportYChanged();
    void viewportHeightChanged();
    void cacheBufferChanged();
    void reuseItemsChanged();
    void countChanged();
    void columnWidthChanged();
    // The scroll position should move by `delta` so that the visible tiles stay where they are
    // (tiles above the viewport got their real heights, or the width changed).
    void contentYCorrection(qreal delta);

protected:
    void updatePolish() override;
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    using Known = MasonryLayout::Known;
    // What a delegate needs from the model: a required property fed from a role or a special.
    enum Special { kIndex = -1, kModel = -2, kModelData = -3 };
    struct Binding {
        QByteArray name;
        int role;  // a model role, or a Special
    };
    struct Delegate {
        QQuickItem* item = nullptr;
        QQmlContext* context = nullptr;
        QQmlPropertyMap* modelObject = nullptr;
        int row = -1;
    };

    // Model signals.
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onRowsMoved(const QModelIndex& parent, int start, int end, const QModelIndex& destination,
                     int row);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    void onModelReset();

    // Layout.
    void rebuild(bool keepDelegates);
    void invalidateFrom(int index);
    void setHeight(int index, qreal height);
    void holdAnchor();
    void holdAnchorAcross(const std::function<int(int)>& newRow);
    void updateContentHeight();
    void relayoutNow();

    // Delegates.
    Delegate* acquire(int row);
    Delegate* create(int row);
    void release(Delegate* tile, bool allowReuse);
    void destroy(Delegate* tile);
    void clearDelegates();
    void bind(Delegate* tile, const QList<int>& roles, bool completed = true);
    void bindIndex(Delegate* tile);
    QVariant roleValue(int row, int role) const;
    void findBindings(QObject* object);
    void onDelegateHeightChanged(Delegate* tile);
    qreal measure(const Delegate* tile) const;
    void shiftLive(const std::function<int(int)>& newRow);

    QPointer<QAbstractItemModel> m_model;
    QPointer<QQmlComponent> m_delegate;
    std::vector<QMetaObject::Connection> m_modelConnections;
    QHash<int, QByteArray> m_roleNames;
    std::vector<Binding> m_bindings;  // required properties of the delegate
    bool m_bindingsKnown = false;

    MasonryLayout m_layout;
    qreal m_viewportY = 0;
    qreal m_viewportHeight = 0;
    qreal m_cacheBuffer = 320;
    bool m_reuseItems = true;
    qreal m_laidOutWidth = -1;

    // The tile kept still on screen across a relayout, by its offset from the viewport top.
    int m_anchorRow = -1;
    double m_anchorOffset = 0;

    std::unordered_map<int, Delegate*> m_live;
    std::vector<Delegate*> m_pool;
    bool m_binding = false;
    bool m_inPolish = false;
};

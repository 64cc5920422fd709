#include "browse/MasonryView.h"

#include "shell/FeatureToggle.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kMaxLayoutPasses = 32;
constexpr size_t kMaxPooledPerColumn = 4;

bool differs(qreal a, qreal b) {
    return std::abs(a - b) > 0.01;
}

}  // namespace

MasonryView::MasonryView(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, false);
}

MasonryView::~MasonryView() {
    for (const auto& connection : m_modelConnections)
        disconnect(connection);
    for (auto& [row, tile] : m_live) {
        tile->item->disconnect(this);
        delete tile;
    }
    for (Delegate* tile : m_pool) {
        tile->item->disconnect(this);
        delete tile;
    }
    // The delegate items are children of this object and go with it.
}

// --- properties -------------------------------------------------------------------------------

void MasonryView::setModel(QAbstractItemModel* model) {
    if (m_model == model)
        return;
    for (const auto& connection : m_modelConnections)
        disconnect(connection);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        m_modelConnections = {
            connect(model, &QAbstractItemModel::rowsInserted, this, &MasonryView::onRowsInserted),
            connect(model, &QAbstractItemModel::rowsRemoved, this, &MasonryView::onRowsRemoved),
            connect(model, &QAbstractItemModel::rowsMoved, this, &MasonryView::onRowsMoved),
            connect(model, &QAbstractItemModel::dataChanged, this, &MasonryView::onDataChanged),
            connect(model, &QAbstractItemModel::modelReset, this, &MasonryView::onModelReset),
            connect(model, &QAbstractItemModel::layoutChanged, this, &MasonryView::onModelReset),
            connect(model, &QObject::destroyed, this,
                    [this] {
                        // m_model is already null here.
                        m_modelConnections.clear();
                        m_roleNames.clear();
                        m_bindingsKnown = false;
                        rebuild(false);
                        emit modelChanged();
                    }),
        };
        m_roleNames = model->roleNames();
    } else {
        m_roleNames.clear();
    }
    m_bindingsKnown = false;
    m_anchorRow = -1;
    rebuild(false);
    emit modelChanged();
}

void MasonryView::setDelegate(QQmlComponent* delegate) {
    if (m_delegate == delegate)
        return;
    m_delegate = delegate;
    m_bindingsKnown = false;
    rebuild(false);
    emit delegateChanged();
}

void MasonryView::setColumns(int columns) {
    columns = std::clamp(columns, 1, MasonryLayout::kMaxColumns);
    if (m_layout.columns() == columns)
        return;
    // A new column count starts the grid over: fresh delegates, every height to be measured again
    // (the old ones stay as estimates), the first visible tile kept at the top of the viewport.
    m_anchorRow = -1;
    holdAnchor();
    m_layout.setColumns(columns);
    clearDelegates();
    m_layout.markAllStale();
    polish();
    emit columnsChanged();
    emit columnWidthChanged();
}

void MasonryView::setColumnSpacing(qreal spacing) {
    if (!differs(m_layout.columnSpacing(), spacing))
        return;
    m_layout.setColumnSpacing(spacing);
    polish();
    emit columnSpacingChanged();
}

void MasonryView::setRowSpacing(qreal spacing) {
    if (!differs(m_layout.rowSpacing(), spacing))
        return;
    m_layout.setRowSpacing(spacing);
    invalidateFrom(0);
    emit rowSpacingChanged();
}

void MasonryView::setLeftPadding(qreal padding) {
    if (!differs(m_layout.leftPadding(), padding))
        return;
    m_layout.setLeftPadding(padding);
    polish();
    emit paddingChanged();
}

void MasonryView::setRightPadding(qreal padding) {
    if (!differs(m_layout.rightPadding(), padding))
        return;
    m_layout.setRightPadding(padding);
    polish();
    emit paddingChanged();
}

void MasonryView::setTopPadding(qreal padding) {
    if (!differs(m_layout.topPadding(), padding))
        return;
    m_layout.setTopPadding(padding);
    invalidateFrom(0);
    emit paddingChanged();
}

void MasonryView::setBottomPadding(qreal padding) {
    if (!differs(m_layout.bottomPadding(), padding))
        return;
    m_layout.setBottomPadding(padding);
    polish();
    emit paddingChanged();
}

void MasonryView::setViewportY(qreal y) {
    if (m_viewportY == y)
        return;
    m_viewportY = y;
    if (!m_inPolish)
        polish();
    emit viewportYChanged();
}

void MasonryView::setViewportHeight(qreal height) {
    if (m_viewportHeight == height)
        return;
    m_viewportHeight = height;
    if (!m_inPolish)
        polish();
    emit viewportHeightChanged();
}

void MasonryView::setCacheBuffer(qreal buffer) {
    buffer = std::max<qreal>(0, buffer);
    if (m_cacheBuffer == buffer)
        return;
    m_cacheBuffer = buffer;
    polish();
    emit cacheBufferChanged();
}

void MasonryView::setReuseItems(bool reuse) {
    if (m_reuseItems == reuse)
        return;
    m_reuseItems = reuse;
    if (!reuse) {
        for (Delegate* tile : m_pool)
            destroy(tile);
        m_pool.clear();
    }
    emit reuseItemsChanged();
}

int MasonryView::columnsForWidth(qreal width) {
    return FeatureToggle::columnsOfScreen(width);
}

void MasonryView::componentComplete() {
    QQuickItem::componentComplete();
    polish();
}

void MasonryView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    m_layout.setWidth(newGeometry.width());
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

// --- queries ----------------------------------------------------------------------------------

QQuickItem* MasonryView::itemAtIndex(int index) const {
    const auto it = m_live.find(index);
    return it == m_live.end() ? nullptr : it->second->item;
}

qreal MasonryView::positionOfIndex(int index) {
    if (index < 0 || index >= m_layout.count())
        return -1;
    m_layout.placeThrough(index);
    return m_layout.top(index);
}

int MasonryView::indexAtOrBelow(qreal y) {
    m_layout.extendTo(y, 0);
    return m_layout.firstPlacedAtOrBelow(y);
}

void MasonryView::forceLayout() {
    if (isComponentComplete())
        updatePolish();
}

// --- layout -----------------------------------------------------------------------------------

void MasonryView::rebuild(bool keepDelegates) {
    for (auto& [row, tile] : m_live)
        release(tile, keepDelegates);
    m_live.clear();
    if (!keepDelegates)
        clearDelegates();
    const int count = m_model ? m_model->rowCount() : 0;
    const bool countChanges = m_layout.count() != count;
    m_layout.reset(count);
    m_anchorRow = -1;
    if (countChanges)
        emit countChanged();
    if (!m_inPolish)
        polish();
}

void MasonryView::invalidateFrom(int index) {
    m_layout.unplaceFrom(index);
    if (!m_inPolish)
        polish();
}

// Records the measured height of `index`; tiles after it move when it differs from the height it
// was laid out with.
void MasonryView::setHeight(int index, qreal height) {
    const bool placed = index < m_layout.placedCount();
    const double oldBottom = placed ? m_layout.top(index) + m_layout.heightOf(index) : 0;
    if (!m_layout.setHeight(index, height) || !placed)
        return;
    // A tile above the viewport changed: keep what is on screen where it is.
    if (oldBottom <= m_viewportY)
        holdAnchor();
    invalidateFrom(index + 1);
}

// Picks the first tile that starts in the viewport as the one to keep still during the next
// layout, unless one is already held.
void MasonryView::holdAnchor() {
    if (m_anchorRow >= 0 || m_layout.placedCount() == 0)
        return;
    const int row = m_layout.firstPlacedAtOrBelow(m_viewportY);
    if (row >= m_layout.placedCount())
        return;
    m_anchorRow = row;
    m_anchorOffset = m_layout.top(row) - m_viewportY;
}

// Before rows are inserted, removed or moved: keeps the tile held still (or else the first tile
// that starts in the viewport) where it is on screen, under the row number `newRow` gives it, so
// that cards arriving or leaving above do not push what the user is reading. At the very top
// nothing is held, so that cards arriving there show. A tile that goes is not held.
void MasonryView::holdAnchorAcross(const std::function<int(int)>& newRow) {
    if (m_anchorRow < 0 && m_viewportY > 0)
        holdAnchor();
    if (m_anchorRow >= 0)
        m_anchorRow = newRow(m_anchorRow);
}

void MasonryView::updateContentHeight() {
    setImplicitHeight(m_layout.contentHeight());
}

void MasonryView::updatePolish() {
    m_inPolish = true;
    const qreal columnWidth = this->columnWidth();
    if (!m_model || !m_delegate || m_layout.count() == 0 || columnWidth <= 0) {
        for (auto& [row, tile] : m_live)
            release(tile, true);
        m_live.clear();
        m_anchorRow = -1;
        updateContentHeight();
        m_inPolish = false;
        return;
    }
    if (differs(columnWidth, m_laidOutWidth)) {
        // Every height depends on the column width: the known ones become estimates and the tiles
        // in view are measured again, while the first visible tile stays where it is.
        if (m_laidOutWidth >= 0) {
            holdAnchor();
            m_layout.markAllStale();
            m_layout.unplaceFrom(0);
        }
        m_laidOutWidth = columnWidth;
        emit columnWidthChanged();
    }

    std::vector<int> rows;
    bool settled = false;
    qreal viewportY = m_viewportY;
    qreal viewportHeight = m_viewportHeight;
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        viewportY = m_viewportY;
        viewportHeight = m_viewportHeight;
        const double top = m_viewportY - m_cacheBuffer;
        const double bottom = m_viewportY + m_viewportHeight + m_cacheBuffer;
        m_layout.extendTo(bottom, 0);
        if (m_anchorRow >= 0) {
            m_layout.placeThrough(m_anchorRow);
            const double wanted = m_layout.top(m_anchorRow) - m_anchorOffset;
            if (std::abs(wanted - m_viewportY) >= 0.5) {  // the Flickable keeps whole pixels
                const qreal before = m_viewportY;
                updateContentHeight();
                emit contentYCorrection(wanted - m_viewportY);
                if (m_viewportY == before)
                    m_anchorRow = -1;  // nobody scrolls us: give up keeping the tile still
                continue;
            }
        }
        m_layout.rowsIn(top, bottom, rows);
        const int placed = m_layout.placedCount();
        for (int row : rows) {
            Delegate* tile = nullptr;
            if (auto it = m_live.find(row); it != m_live.end())
                tile = it->second;
            else if ((tile = acquire(row)))
                m_live.emplace(row, tile);
            if (!tile)
                continue;
            tile->item->setWidth(columnWidth);
            const qreal height = measure(tile);
            if (m_layout.known(row) != Known::Fresh ||
                differs(height, m_layout.measuredHeight(row)))
                setHeight(row, height);
        }
        if (m_layout.placedCount() != placed)
            continue;
        // Settled. A new content height can clamp the scroll position; then go round again.
        updateContentHeight();
        if (!differs(m_viewportY, viewportY) && !differs(m_viewportHeight, viewportHeight)) {
            settled = true;
            break;
        }
    }
    m_anchorRow = -1;
    if (!settled) {
        // Out of passes (heights keep changing): show the tiles that have a delegate where the
        // layout has them now, and carry on before the next frame.
        viewportY = m_viewportY;
        viewportHeight = m_viewportHeight;
        m_layout.extendTo(m_viewportY + m_viewportHeight + m_cacheBuffer, 0);
        m_layout.rowsIn(m_viewportY - m_cacheBuffer, m_viewportY + m_viewportHeight + m_cacheBuffer,
                        rows);
        viewportHeight = -1;  // polish again below
    }

    // Hand back the delegates that left the band, then place the rest.
    std::unordered_map<int, Delegate*> kept;
    kept.reserve(rows.size());
    for (int row : rows) {
        if (auto it = m_live.find(row); it != m_live.end()) {
            kept.emplace(row, it->second);
            m_live.erase(it);
        }
    }
    for (auto& [row, tile] : m_live)
        release(tile, true);
    m_live.swap(kept);
    for (auto& [row, tile] : m_live) {
        tile->item->setPosition(QPointF(m_layout.x(row), m_layout.top(row)));
        tile->item->setWidth(columnWidth);
        tile->item->setHeight(m_layout.heightOf(row));
    }
    updateContentHeight();
    m_inPolish = false;
    // The scroll position may have been clamped to the new content height meanwhile.
    if (differs(m_viewportY, viewportY) || differs(m_viewportHeight, viewportHeight))
        polish();
}

// --- model changes ----------------------------------------------------------------------------

void MasonryView::shiftLive(const std::function<int(int)>& newRow) {
    std::unordered_map<int, Delegate*> moved;
    moved.reserve(m_live.size());
    for (auto& [row, tile] : m_live) {
        const int to = newRow(row);
        if (to != row) {
            tile->row = to;
            bindIndex(tile);
        }
        moved.emplace(to, tile);
    }
    m_live.swap(moved);
}

void MasonryView::onRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    if (m_roleNames.isEmpty() && m_model) {
        // Some models (a QML ListModel) only know their roles once they hold a row.
        m_roleNames = m_model->roleNames();
        m_bindingsKnown = false;
        rebuild(false);
        return;
    }
    const int count = last - first + 1;
    const auto newRow = [=](int row) { return row >= first ? row + count : row; };
    holdAnchorAcross(newRow);
    m_layout.insertRows(first, count);
    shiftLive(newRow);
    invalidateFrom(first);
    emit countChanged();
}

void MasonryView::onRowsRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (int row = first; row <= last; ++row) {
        if (auto it = m_live.find(row); it != m_live.end()) {
            release(it->second, true);
            m_live.erase(it);
        }
    }
    holdAnchorAcross([=](int row) { return row < first ? row : row <= last ? -1 : row - count; });
    m_layout.removeRows(first, last);
    shiftLive([=](int row) { return row > last ? row - count : row; });
    invalidateFrom(first);
    emit countChanged();
}

void MasonryView::onRowsMoved(const QModelIndex& parent, int start, int end,
                              const QModelIndex& destination, int row) {
    if (parent.isValid() || destination.isValid())
        return;
    const int count = end - start + 1;
    // The moved rows themselves are not kept still: what is on screen follows the rest.
    holdAnchorAcross([=](int r) {
        if (r >= start && r <= end)
            return -1;
        if (row > end && r > end && r < row)
            return r - count;
        if (row < start && r >= row && r < start)
            return r + count;
        return r;
    });
    m_layout.moveRows(start, end, row);
    if (row > end) {
        shiftLive([=](int r) {
            if (r >= start && r <= end)
                return r + (row - end - 1);
            if (r > end && r < row)
                return r - count;
            return r;
        });
        invalidateFrom(start);
    } else {
        shiftLive([=](int r) {
            if (r >= start && r <= end)
                return r - (start - row);
            if (r >= row && r < start)
                return r + count;
            return r;
        });
        invalidateFrom(row);
    }
}

void MasonryView::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    if (topLeft.parent().isValid())
        return;
    const int first = std::max(0, topLeft.row());
    const int last = std::min(m_layout.count() - 1, bottomRight.row());
    for (int row = first; row <= last; ++row) {
        if (auto it = m_live.find(row); it != m_live.end()) {
            bind(it->second, roles);
            onDelegateHeightChanged(it->second);
        } else {
            // Measured again when it comes into view.
            m_layout.markStale(row);
        }
    }
}

void MasonryView::onModelReset() {
    const auto roleNames = m_model ? m_model->roleNames() : QHash<int, QByteArray>();
    const bool sameRoles = roleNames == m_roleNames;
    m_roleNames = roleNames;
    if (!sameRoles)
        m_bindingsKnown = false;
    rebuild(sameRoles);
}

// --- delegates --------------------------------------------------------------------------------

qreal MasonryView::measure(const Delegate* tile) const {
    const qreal implicit = tile->item->implicitHeight();
    return implicit > 0 ? implicit : tile->item->height();
}

void MasonryView::onDelegateHeightChanged(Delegate* tile) {
    if (m_binding || tile->row < 0 || tile->row >= m_layout.count())
        return;
    const qreal height = measure(tile);
    if (m_layout.known(tile->row) == Known::Fresh &&
        !differs(height, m_layout.measuredHeight(tile->row)))
        return;
    setHeight(tile->row, height);
    if (!m_inPolish)
        polish();
}

MasonryView::Delegate* MasonryView::acquire(int row) {
    if (!m_pool.empty()) {
        Delegate* tile = m_pool.back();
        m_pool.pop_back();
        tile->row = row;
        bind(tile, {});
        tile->item->setVisible(true);
        return tile;
    }
    return create(row);
}

QVariant MasonryView::roleValue(int row, int role) const {
    switch (role) {
        case kIndex:
            return row;
        case kModelData:
            return m_roleNames.isEmpty()
                       ? QVariant()
                       : m_model->data(m_model->index(row, 0), m_roleNames.constBegin().key());
        default:
            return m_model->data(m_model->index(row, 0), role);
    }
}

// Which properties of the delegate take the row: `index`, `model`, `modelData` or a role name,
// declared in QML (by the delegate or the QML types it builds on; built-in properties of C++
// types, such as a Rectangle's color, are never fed from a role). These are meant to be required
// properties, which the meta-object of a QML type does not mark as such.
void MasonryView::findBindings(QObject* object) {
    m_bindings.clear();
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (!QByteArray(meta->className()).contains("_QML"))
            break;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QByteArray name = meta->property(i).name();
            int role = std::numeric_limits<int>::min();
            if (name == "index")
                role = kIndex;
            else if (name == "model")
                role = kModel;
            else if (name == "modelData")
                role = kModelData;
            else
                role = m_roleNames.key(name, role);
            if (role != std::numeric_limits<int>::min())
                m_bindings.push_back({name, role});
        }
    }
    m_bindingsKnown = true;
}

MasonryView::Delegate* MasonryView::create(int row) {
    if (m_delegate->status() != QQmlComponent::Ready)
        return nullptr;  // its errors were reported when it failed
    QQmlContext* parentContext = m_delegate->creationContext();
    if (!parentContext)
        parentContext = qmlContext(this);
    if (!parentContext) {
        qWarning("MasonryView: no QML context to create delegates in");
        return nullptr;
    }
    auto* tile = new Delegate;
    tile->row = row;
    tile->context = new QQmlContext(parentContext);
    QObject* object = m_delegate->beginCreate(tile->context);
    tile->item = qobject_cast<QQuickItem*>(object);
    if (!tile->item) {
        if (object) {
            qWarning("MasonryView: the delegate must be an Item");
            m_delegate->completeCreate();
            delete object;
        } else {
            qWarning() << "MasonryView: cannot create the delegate:" << m_delegate->errors();
        }
        delete tile->context;
        delete tile;
        return nullptr;
    }
    if (!m_bindingsKnown)
        findBindings(object);
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    tile->item->setParent(this);
    tile->item->setParentItem(this);
    tile->item->setWidth(columnWidth());
    tile->context->setParent(tile->item);

    // `model` holds the roles and `index`; a delegate writing `model.role = value` writes through.
    tile->modelObject = new QQmlPropertyMap(tile->context);
    connect(tile->modelObject, &QQmlPropertyMap::valueChanged, this,
            [this, tile](const QString& key, const QVariant& value) {
                const int role = m_roleNames.key(key.toUtf8(), -1);
                if (role >= 0 && m_model && tile->row >= 0)
                    m_model->setData(m_model->index(tile->row, 0), value, role);
            });
    tile->context->setContextProperty(QStringLiteral("model"),
                                      QVariant::fromValue<QObject*>(tile->modelObject));
    m_binding = true;
    bind(tile, {}, false);
    if (!m_bindings.empty()) {
        QVariantMap initial;
        for (const Binding& b : m_bindings) {
            initial.insert(QString::fromUtf8(b.name),
                           b.role == kModel ? QVariant::fromValue<QObject*>(tile->modelObject)
                                            : roleValue(row, b.role));
        }
        m_delegate->setInitialProperties(object, initial);
    }
    m_delegate->completeCreate();
    m_binding = false;

    connect(tile->item, &QQuickItem::implicitHeightChanged, this,
            [this, tile] { onDelegateHeightChanged(tile); });
    connect(tile->item, &QQuickItem::heightChanged, this,
            [this, tile] { onDelegateHeightChanged(tile); });
    return tile;
}

// Gives the delegate the data of its row: all roles, or only `roles` when not empty. A delegate
// without row properties of its own sees every role as a context property too, like in a ListView.
// `completed` is false while the delegate is being created (its properties are set initially).
void MasonryView::bind(Delegate* tile, const QList<int>& roles, bool completed) {
    const bool wasBinding = m_binding;
    m_binding = true;
    const int row = tile->row;
    QVarLengthArray<std::pair<int, QVariant>, 16> values;
    for (auto it = m_roleNames.constBegin(); it != m_roleNames.constEnd(); ++it) {
        if (roles.isEmpty() || roles.contains(it.key()))
            values.append({it.key(), roleValue(row, it.key())});
    }
    for (const auto& [role, value] : values)
        tile->modelObject->insert(QString::fromUtf8(m_roleNames.value(role)), value);
    tile->modelObject->insert(QStringLiteral("index"), row);

    QList<QQmlContext::PropertyPair> properties;
    properties.append({QStringLiteral("index"), row});
    if (m_roleNames.size() == 1)
        properties.append({QStringLiteral("modelData"), roleValue(row, kModelData)});
    if (m_bindings.empty()) {
        for (const auto& [role, value] : values)
            properties.append({QString::fromUtf8(m_roleNames.value(role)), value});
    }
    if (completed) {
        // One by one: setContextProperties would evaluate every binding of the delegate again,
        // while setting a known property only notifies what reads it.
        for (const auto& property : std::as_const(properties))
            tile->context->setContextProperty(property.name, property.value);
        for (const Binding& b : m_bindings) {
            if (b.role == kIndex || b.role == kModelData) {
                tile->item->setProperty(b.name.constData(), roleValue(row, b.role));
                continue;
            }
            for (const auto& [role, value] : values) {
                if (role == b.role)
                    tile->item->setProperty(b.name.constData(), value);
            }
        }
    } else {
        tile->context->setContextProperties(properties);
    }
    m_binding = wasBinding;
}

void MasonryView::bindIndex(Delegate* tile) {
    const bool wasBinding = m_binding;
    m_binding = true;
    tile->modelObject->insert(QStringLiteral("index"), tile->row);
    tile->context->setContextProperty(QStringLiteral("index"), tile->row);
    for (const Binding& b : m_bindings) {
        if (b.role == kIndex)
            tile->item->setProperty(b.name.constData(), tile->row);
    }
    m_binding = wasBinding;
}

void MasonryView::release(Delegate* tile, bool allowReuse) {
    tile->row = -1;
    if (allowReuse && m_reuseItems &&
        m_pool.size() < kMaxPooledPerColumn * size_t(m_layout.columns())) {
        tile->item->setVisible(false);
        m_pool.push_back(tile);
        return;
    }
    destroy(tile);
}

void MasonryView::destroy(Delegate* tile) {
    tile->item->disconnect(this);
    tile->modelObject->disconnect(this);
    tile->item->setVisible(false);
    tile->item->setParentItem(nullptr);
    tile->item->deleteLater();
    delete tile;
}

void MasonryView::clearDelegates() {
    for (auto& [row, tile] : m_live)
        destroy(tile);
    m_live.clear();
    for (Delegate* tile : m_pool)
        destroy(tile);
    m_pool.clear();
}

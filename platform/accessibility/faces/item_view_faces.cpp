#include "platform/accessibility/faces/item_view_faces.h"

#include "platform/accessibility/event_throttle.h"
#include "platform/accessibility/qt_bridge.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>
#include <QWindow>
#include <memory>
#include <utility>

namespace {
int g_keptCells = 0;
const char *const kToolsKeepCells = "velkToolsKeepCells";
}

void LetToolsKeepCells(QAbstractItemView *view)
{
    if (view)
        view->setProperty(kToolsKeepCells, true);
}

int KeptItemInterfaces()
{
    return g_keptCells;
}

#if !QT_CONFIG(accessibility)
QAccessibleInterface *ItemViewFace(QAbstractItemView *)
{
    return nullptr;
}
#else
namespace {

QTreeView *asTree(QAbstractItemView *view)
{
    return qobject_cast<QTreeView *>(view);
}

// Whether tools may keep what they read of the view's cells.
bool ToolsKeepCells(const QAbstractItemView *view)
{
    return view && view->property(kToolsKeepCells).toBool();
}

// The heading of `column` as the list shows it; empty where the list shows none.
QString HeadingOf(QAbstractItemView *view, int column)
{
    QTreeView *tree = asTree(view);
    if (!tree || tree->header()->isHidden() || !view->model())
        return QString();
    return view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().simplified();
}

// The columns the list shows: a tree's model columns, one for a plain list.
int ColumnsOf(QAbstractItemView *view)
{
    if (!view || !view->model())
        return 0;
    if (QTreeView *tree = asTree(view))
        return view->model()->columnCount(tree->rootIndex());
    return 1;
}

// A tree's headings take the first row of its children, shown or not: Qt's trees count that row
// when they tell which child has the focus.
int HeadingRows(QAbstractItemView *view)
{
    return asTree(view) ? qt_bridge::kTreeHeaderRows : 0;
}

// A cell as it reads: its words without the blanks that line them up, after its column's heading
// where the list has headings over several columns.
QString CellName(QAbstractItemView *view, const QModelIndex &index)
{
    const QVariant own = index.data(Qt::AccessibleTextRole);
    const QString text = (own.isValid() ? own.toString() : index.data(Qt::DisplayRole).toString()).simplified();
    if (text.isEmpty() || ColumnsOf(view) < 2)
        return text;
    const QString heading = HeadingOf(view, index.column());
    return heading.isEmpty() ? text : heading + QLatin1Char(' ') + text;
}

class ItemViewAccessible;

// One cell of a list, or one heading of its columns (without a model index). A cell holds its
// place in the model while its row is there; once the row has gone it reads as invalid, and the
// list lets it go.
class ItemCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
public:
    ItemCellAccessible(QAbstractItemView *view, const QModelIndex &index, int heading = -1)
        : view_(view), index_(index), heading_(heading)
    {
        ++g_keptCells;
        if (heading_ < 0)
            told_ = CellName(view, index);
    }
    ~ItemCellAccessible() override { --g_keptCells; }

    bool isHeading() const { return heading_ >= 0; }
    QAbstractItemView *view() const { return view_; }
    const QPersistentModelIndex &index() const { return index_; }
    int headingColumn() const { return heading_; }

    // The name now, against the name last read or told: whether a change is to be told.
    bool nameChanged() const { return !isHeading() && isValid() && CellName(view_, index_) != told_; }

    bool isValid() const override
    {
        if (!view_ || !view_->model())
            return false;
        return isHeading() ? heading_ < ColumnsOf(view_) : index_.isValid();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        if (isHeading())
            return HeadingOf(view_, heading_);
        told_ = CellName(view_, index_);
        return told_;
    }

    QAccessible::Role role() const override
    {
        if (isHeading())
            return QAccessible::ColumnHeader;
        // Qt's bridge marks an item of a tree or list transient (tools keep nothing of it); a cell
        // of a list whose cells tools may keep reads as a table's cell, as the list shows it.
        if (ToolsKeepCells(view_))
            return QAccessible::Cell;
        return asTree(view_) ? QAccessible::TreeItem : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        if (!view_->isVisible())
            st.invisible = true;
        if (isHeading()) {
            if (asTree(view_)->header()->isHidden())
                st.invisible = true;
            return st;
        }
        const QRect shown(view_->mapToGlobal(QPoint(0, 0)), view_->size());
        if (!shown.intersects(rect()))
            st.invisible = true;
        const Qt::ItemFlags flags = index_.flags();
        if (!view_->isEnabled() || !(flags & Qt::ItemIsEnabled))
            st.disabled = true;
        if (view_->selectionMode() != QAbstractItemView::NoSelection && (flags & Qt::ItemIsSelectable)) {
            st.selectable = true;
            if (view_->selectionModel() && view_->selectionModel()->isSelected(index_))
                st.selected = true;
        }
        st.focusable = true;
        if (view_->hasFocus() && view_->currentIndex() == index_)
            st.focused = true;
        if (flags & Qt::ItemIsUserCheckable) {
            st.checkable = true;
            const Qt::CheckState check = static_cast<Qt::CheckState>(index_.data(Qt::CheckStateRole).toInt());
            st.checked = check == Qt::Checked;
            st.checkStateMixed = check == Qt::PartiallyChecked;
        }
        if (QTreeView *tree = asTree(view_); tree && index_.column() == 0 && view_->model()->hasChildren(index_)) {
            st.expandable = true;
            st.expanded = tree->isExpanded(index_);
            st.collapsed = !st.expanded;
        }
        return st;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        if (isHeading()) {
            QHeaderView *header = asTree(view_)->header();
            const QRect area(header->sectionViewportPosition(heading_), 0, header->sectionSize(heading_), header->height());
            return QRect(header->viewport()->mapToGlobal(area.topLeft()), area.size());
        }
        const QRect area = view_->visualRect(index_);
        if (!area.isValid())
            return QRect();
        return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (isHeading())
            return nullptr;
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // The table cell.
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? index_.column() : -1; }
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // A check box in the row is turned as a click on it turns it; nothing else is done to a cell.
    QStringList actionNames() const override
    {
        if (isValid() && (index_.flags() & Qt::ItemIsUserCheckable))
            return {toggleAction()};
        return {};
    }
    void doAction(const QString &action) override
    {
        if (action != toggleAction() || !actionNames().contains(action) || state().disabled)
            return;
        const bool checked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        view_->model()->setData(index_, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        return actionNames().contains(action) ? QStringList{QStringLiteral("Space")} : QStringList();
    }

private:
    QPointer<QAbstractItemView> view_;
    QPersistentModelIndex index_;
    int heading_;
    mutable QString told_;
};

// The list: a table of its shown rows by its columns, as Qt's own view reads it, whose cells it
// keeps while their rows are there.
class ItemViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ItemViewAccessible(QAbstractItemView *view)
        : QAccessibleWidget(view, asTree(view) ? QAccessible::Tree : QAccessible::List)
    {
        QAbstractItemModel *model = view->model();
        auto reshaped = [this] { dirty_ = true; };
        auto gone = [this] {
            dirty_ = true;
            letGo();
        };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &watch_, reshaped);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, &watch_, reshaped);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, &watch_, reshaped);
        QObject::connect(model, &QAbstractItemModel::columnsMoved, &watch_, reshaped);
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &watch_, reshaped);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &watch_, gone);
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, &watch_, gone);
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &watch_, reshaped);
        QObject::connect(model, &QAbstractItemModel::modelReset, &watch_, gone);
        QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, &watch_, reshaped);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &watch_, gone);
        QObject::connect(model, &QAbstractItemModel::dataChanged, &watch_,
                         [this](const QModelIndex &from, const QModelIndex &to) { tellChange(from, to); });
        if (QItemSelectionModel *selection = view->selectionModel())
            QObject::connect(selection, &QItemSelectionModel::selectionChanged, &watch_,
                             [this](const QItemSelection &selected, const QItemSelection &deselected) {
                                 tellSelection(selected, deselected);
                             });
        if (QTreeView *tree = asTree(view)) {
            QObject::connect(tree, &QTreeView::expanded, &watch_, reshaped);
            QObject::connect(tree, &QTreeView::collapsed, &watch_, reshaped);
        }
    }

    ~ItemViewAccessible() override
    {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
        for (QAccessible::Id id : std::as_const(headings_))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }

    // ---- The children: the headings, then the cells row by row.
    int childCount() const override
    {
        layOut();
        return (static_cast<int>(rows_.size()) + HeadingRows(view())) * ColumnsOf(view());
    }

    QAccessibleInterface *child(int index) const override
    {
        const int columns = ColumnsOf(view());
        if (index < 0 || columns == 0)
            return nullptr;
        if (HeadingRows(view()) && index < columns)
            return heading(index);
        index -= HeadingRows(view()) * columns;
        return cellAt(index / columns, index % columns);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const ItemCellAccessible *>(child);
        if (!cell || cell->view() != view() || !cell->isValid())
            return -1;
        if (cell->isHeading())
            return cell->headingColumn();
        const int row = rowIndexOf(cell->index());
        if (row < 0)
            return -1;
        const int column = asTree(view()) ? cell->index().column() : 0;
        return (row + HeadingRows(view())) * ColumnsOf(view()) + column;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at(x, y);
        if (QTreeView *tree = asTree(view()); tree && HeadingRows(view())) {
            const QPoint inHeader = tree->header()->mapFromGlobal(at);
            if (tree->header()->rect().contains(inHeader))
                return heading(tree->header()->logicalIndexAt(inHeader));
        }
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(at));
        return index.isValid() ? cellFor(index) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (!view()->hasFocus() || !view()->currentIndex().isValid())
            return nullptr;
        return cellFor(view()->currentIndex());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // ---- The table.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        layOut();
        if (row < 0 || row >= rows_.size() || column < 0 || column >= ColumnsOf(view()))
            return nullptr;
        const QModelIndex first = rows_.at(row);
        return cellFor(asTree(view()) ? first.siblingAtColumn(column) : first);
    }
    int selectedCellCount() const override
    {
        return view()->selectionModel() ? static_cast<int>(view()->selectionModel()->selectedIndexes().size()) : 0;
    }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        if (view()->selectionModel())
            for (const QModelIndex &index : view()->selectionModel()->selectedIndexes())
                if (QAccessibleInterface *cell = cellFor(index))
                    cells << cell;
        return cells;
    }
    QString columnDescription(int column) const override { return HeadingOf(view(), column); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return ColumnsOf(view()); }
    int rowCount() const override
    {
        layOut();
        return static_cast<int>(rows_.size());
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (!view()->selectionModel())
            return rows;
        const int column = asTree(view()) ? 0 : shownColumn();
        for (const QModelIndex &index : view()->selectionModel()->selectedRows(column))
            if (const int row = rowIndexOf(index); row >= 0)
                rows << row;
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override
    {
        layOut();
        if (row < 0 || row >= rows_.size() || !view()->selectionModel())
            return false;
        return view()->selectionModel()->isRowSelected(rows_.at(row).row(), rows_.at(row).parent());
    }
    // A row is chosen as a click chooses it: in a list that takes a choice, while the list takes input.
    bool selectRow(int row) override { return choose(row, QItemSelectionModel::Select); }
    bool unselectRow(int row) override { return choose(row, QItemSelectionModel::Deselect); }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override
    {
        dirty_ = true;
        letGo();
    }

    // The shown row of `index` (any column), or -1.
    int rowIndexOf(const QModelIndex &index) const
    {
        layOut();
        if (!index.isValid())
            return -1;
        return rowOf_.value(index.internalPointer(), -1);
    }

    // The interface of a heading.
    QAccessibleInterface *heading(int column) const
    {
        if (column < 0 || column >= ColumnsOf(view()))
            return nullptr;
        if (const auto id = headings_.constFind(column); id != headings_.constEnd())
            if (QAccessibleInterface *kept = QAccessible::accessibleInterface(*id))
                return kept;
        auto *made = new ItemCellAccessible(view(), QModelIndex(), column);
        headings_.insert(column, QAccessible::registerAccessibleInterface(made));
        return made;
    }

private:
    using Key = std::pair<const void *, int>;   // an item of the list's model and a column

    int shownColumn() const
    {
        auto *list = qobject_cast<QListView *>(view());
        return list ? list->modelColumn() : 0;
    }

    // The cell at `index`: the one kept for it, or a new one kept from now on. The lists taken
    // here (QTreeWidget, QListWidget) give each item's indexes the item itself as their pointer.
    QAccessibleInterface *cellFor(const QModelIndex &index) const
    {
        if (!index.isValid() || index.model() != view()->model())
            return nullptr;
        const Key key{index.internalPointer(), index.column()};
        if (const auto id = cells_.constFind(key); id != cells_.constEnd()) {
            auto *kept = static_cast<ItemCellAccessible *>(QAccessible::accessibleInterface(*id));
            if (kept && kept->index() == index)
                return kept;
            if (kept)   // an item made where a gone one was: its cell goes with it
                QAccessible::deleteAccessibleInterface(*id);
            cells_.erase(id);
        }
        auto *made = new ItemCellAccessible(view(), index);
        cells_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Lets go of the cells whose rows have gone, and of the headings of columns gone.
    void letGo()
    {
        LetGoOfInvalid(cells_);
        LetGoOfInvalid(headings_);
    }

    // Lets go of the interfaces among `kept` that are gone or no longer valid.
    template <typename Index>
    static void LetGoOfInvalid(QHash<Index, QAccessible::Id> &kept)
    {
        for (auto at = kept.begin(); at != kept.end();) {
            QAccessibleInterface *face = QAccessible::accessibleInterface(*at);
            if (face && face->isValid()) {
                ++at;
                continue;
            }
            if (face)
                QAccessible::deleteAccessibleInterface(*at);
            at = kept.erase(at);
        }
    }

    // The rows as the list shows them, top to bottom: those not hidden, and in a tree the rows
    // under each open row. Made again only after the rows have changed.
    void layOut() const
    {
        if (!dirty_)
            return;
        dirty_ = false;
        rows_.clear();
        rowOf_.clear();
        if (view()->model())
            addRows(view()->rootIndex());
    }

    void addRows(const QModelIndex &parent) const
    {
        QAbstractItemModel *model = view()->model();
        QTreeView *tree = asTree(view());
        auto *list = qobject_cast<QListView *>(view());
        const int count = model->rowCount(parent);
        for (int row = 0; row < count; ++row) {
            if (tree ? tree->isRowHidden(row, parent) : list && list->isRowHidden(row))
                continue;
            const QModelIndex index = model->index(row, tree ? 0 : shownColumn(), parent);
            rowOf_.insert(index.internalPointer(), static_cast<int>(rows_.size()));
            rows_ << index;
            if (tree && tree->isExpanded(index) && model->hasChildren(index))
                addRows(index);
        }
    }

    // The row under the keyboard tells a change of its text (Qt's views tell none); in a list
    // whose cells tools keep, every cell a tool has read tells its change, at once.
    void tellChange(const QModelIndex &from, const QModelIndex &to)
    {
        if (!QAccessible::isActive())
            return;
        if (ToolsKeepCells(view())) {
            for (int row = from.row(); row <= to.row(); ++row)
                for (int column = from.column(); column <= to.column(); ++column)
                    tellCellChange(from.siblingAtRow(row).siblingAtColumn(column), true);
            return;
        }
        if (!view()->hasFocus())
            return;
        const QModelIndex current = view()->currentIndex();
        if (!current.isValid() || current.parent() != from.parent() || current.row() < from.row() || current.row() > to.row())
            return;
        for (int column = from.column(); column <= to.column(); ++column)
            tellCellChange(current.siblingAtColumn(column), false);
    }

    // Tells the new name of the cell at `index`, if a tool has read it and it reads otherwise now:
    // `keeping`, past the throttle (what the tools keep of it must not be left wrong).
    void tellCellChange(const QModelIndex &index, bool keeping)
    {
        if (!index.isValid())
            return;
        const auto id = cells_.constFind(Key{index.internalPointer(), index.column()});
        if (id == cells_.constEnd())
            return;   // never read: nothing told of it to change
        auto *cell = static_cast<ItemCellAccessible *>(QAccessible::accessibleInterface(*id));
        if (!cell || cell->index() != index || !cell->nameChanged())
            return;
        QAccessibleEvent event(view(), QAccessible::NameChanged);
        event.setChild(indexOfChild(cell));
        if (event.child() < 0)
            return;
        if (keeping)
            SendPastThrottle(&event);
        else
            QAccessible::updateAccessibility(&event);
    }

    // In a list whose cells tools keep, a selection that moves tells every cell a tool has read
    // in the rows it touches, each as it reads now (selected or not), past the throttle: Qt's views
    // tell the first cell of a row only, and a reader keeps what it read of the others.
    void tellSelection(const QItemSelection &selected, const QItemSelection &deselected)
    {
        if (!QAccessible::isActive() || !ToolsKeepCells(view()))
            return;
        QList<QPersistentModelIndex> rows;
        for (const QItemSelection *part : {&deselected, &selected})
            for (const QModelIndex &index : part->indexes())
                if (const QPersistentModelIndex row(index.siblingAtColumn(0)); !rows.contains(row))
                    rows << row;
        QItemSelectionModel *selection = view()->selectionModel();
        const bool tree = asTree(view()) != nullptr;
        for (const QPersistentModelIndex &row : std::as_const(rows)) {
            for (int column = 0; column < (tree ? ColumnsOf(view()) : 1); ++column) {
                const QModelIndex index = QModelIndex(row).siblingAtColumn(tree ? column : shownColumn());
                const auto id = index.isValid() ? cells_.constFind(Key{index.internalPointer(), index.column()}) : cells_.constEnd();
                if (id == cells_.constEnd())
                    continue;   // never read: nothing kept of it
                auto *cell = static_cast<ItemCellAccessible *>(QAccessible::accessibleInterface(*id));
                if (!cell || cell->index() != index)
                    continue;
                const bool chosen = selection && selection->isSelected(index);
                QAccessibleEvent event(view(), chosen ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
                event.setChild(indexOfChild(cell));
                if (event.child() >= 0)
                    SendPastThrottle(&event);
            }
        }
    }

    QObject watch_;   // holds the connections to the model, gone with the interface
    mutable bool dirty_ = true;
    mutable QList<QModelIndex> rows_;
    mutable QHash<const void *, int> rowOf_;
    mutable QHash<Key, QAccessible::Id> cells_;
    mutable QHash<int, QAccessible::Id> headings_;

    bool choose(int row, QItemSelectionModel::SelectionFlag how)
    {
        layOut();
        QItemSelectionModel *selection = view()->selectionModel();
        if (row < 0 || row >= rows_.size() || !selection || !view()->isEnabled()
            || view()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        QItemSelectionModel::SelectionFlags flags = how | QItemSelectionModel::Rows;
        if (how == QItemSelectionModel::Select && view()->selectionMode() == QAbstractItemView::SingleSelection)
            flags |= QItemSelectionModel::Clear;
        selection->select(rows_.at(row), flags);
        return true;
    }
};

QList<QAccessibleInterface *> ItemCellAccessible::columnHeaderCells() const
{
    if (!isValid() || !HeadingRows(view_))
        return {};
    auto *list = dynamic_cast<ItemViewAccessible *>(QAccessible::queryAccessibleInterface(view_.data()));
    QAccessibleInterface *heading = list ? list->heading(index_.column()) : nullptr;
    return heading ? QList<QAccessibleInterface *>{heading} : QList<QAccessibleInterface *>{};
}

int ItemCellAccessible::rowIndex() const
{
    auto *list = dynamic_cast<ItemViewAccessible *>(QAccessible::queryAccessibleInterface(view_.data()));
    return list && isValid() ? list->rowIndexOf(index_) : -1;
}

} // namespace

QAccessibleInterface *ItemViewFace(QAbstractItemView *view)
{
    return view && view->model() ? new ItemViewAccessible(view) : nullptr;
}
#endif

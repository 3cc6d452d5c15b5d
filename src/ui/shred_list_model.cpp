// The shred list's table model.
#include "ui/shred_list_model.h"

#include <QFileInfo>

#include "ui/window_look.h"

namespace knr::ui {

// Holds the list by reference, so the list must outlive the model; shown_ starts at the list's row
// count, so every row present now is shown without being announced.
ShredListModel::ShredListModel(const ShredList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
    shown_ = static_cast<int>(list.RowCount());
}

void ShredListModel::SetColumnTitles(const QString& name, const QString& folder) {
    titles_[0] = name;
    titles_[1] = folder;
    // Sections 0 and 1 are the only two columns, so both header titles are redrawn by views.
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

void ShredListModel::RowsAddedAtTop(size_t count) {
    // With count 0, the range would end at row -1, which beginInsertRows cannot take. With count
    // 3, rows 0 to 2 are announced and shown_ grows by 3, so RowAt stops skipping those list rows.
    if (count == 0) return;
    beginInsertRows(QModelIndex(), 0, static_cast<int>(count) - 1);
    shown_ += static_cast<int>(count);
    endInsertRows();
}

void ShredListModel::RemoveRows(size_t first, size_t count, const std::function<void()>& remove) {
    if (count == 0) return;
    // remove() runs between begin and end, so views hear of the removal before the list changes.
    // With first 4 and count 2, rows 4 and 5 go and shown_ drops by 2.
    beginRemoveRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + count) - 1);
    remove();
    shown_ -= static_cast<int>(count);
    endRemoveRows();
}

int ShredListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int ShredListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

const ShredListRow& ShredListModel::RowAt(int row) const {
    // New list rows sit at the top, so the model shows the last shown_ rows of the list. With 12
    // list rows and shown_ at 10, model row 0 reads list row 2.
    const size_t unannounced = list_.RowCount() - static_cast<size_t>(shown_);
    return list_.Row(static_cast<size_t>(row) + unannounced);
}

QIcon ShredListModel::IconOf(const QString& path) const {
    // Keyed by whole path and never trimmed, so the icon provider is asked once per path drawn.
    auto cached = iconCache_.constFind(path);
    if (cached != iconCache_.constEnd()) return *cached;
    const QIcon icon = icons_.icon(QFileInfo(path));
    iconCache_.insert(path, icon);
    return icon;
}

QVariant ShredListModel::data(const QModelIndex& index, int role) const {
    // Rows past shown_ and columns past the second give an empty value.
    if (!index.isValid() || index.row() >= shown_ || index.column() > 1) return {};
    const ShredListRow& row = RowAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return FromUtf8(index.column() == 0 ? row.name : row.folder);
        case Qt::DecorationRole:
            // Only the name column has an icon, while both columns give the whole path as tool
            // tip.
            if (index.column() == 0) return IconOf(FromUtf8(RowPath(row)));
            return {};
        case Qt::ToolTipRole:
            return FromUtf8(RowPath(row));
        default:
            return {};
    }
}

QVariant ShredListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2)
        return titles_[section];
    // Vertical headers and other roles keep the base class's answer.
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace knr::ui

// The trash list model.
#include "ui/trash_list_model.h"

#include <QFileInfo>

#include "recycle/recycle_items.h"
#include "ui/window_look.h"

namespace knr::ui {
namespace {
// Values kept per row in kinds_.
constexpr unsigned char kKindUnknown = 0;
constexpr unsigned char kKindFolder = 1;
constexpr unsigned char kKindOther = 2;
}  // namespace

TrashListModel::TrashListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TrashListModel::SetContents(RecycleBinContents* contents) {
    // The reset makes views drop every row and index. kinds_ is sized to the new row count, all
    // unknown, and null contents give zero rows.
    beginResetModel();
    contents_ = contents;
    kinds_.assign(contents_ != nullptr ? contents_->RowCount() : 0, kKindUnknown);
    endResetModel();
}

void TrashListModel::SetColumnTitles(const QString& name, const QString& folder, const QString& size) {
    titles_[kName] = name;
    titles_[kFolder] = folder;
    titles_[kSize] = size;
    // kColumnCount - 1 is 2, the size column.
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void TrashListModel::RefreshMarks() {
    // With no rows, index(-1) would be invalid. Only the name column's check boxes are redrawn.
    if (rowCount() == 0) return;
    emit dataChanged(index(0, kName), index(rowCount() - 1, kName), {Qt::CheckStateRole});
}

int TrashListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || contents_ == nullptr) return 0;
    return static_cast<int>(contents_->RowCount());
}

int TrashListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// A folder shows the folder icon; a file, a link or anything else the file icon.
QIcon TrashListModel::IconOf(size_t row) const {
    // Checked once per row, on first drawing. A link to a folder counts as other and gets the file
    // icon. kinds_ relies on SetContents having sized it to the contents.
    if (kinds_[row] == kKindUnknown) {
        const QFileInfo info(FromUtf8(contents_->Item(row).physicalPath));
        kinds_[row] = info.isDir() && !info.isSymLink() ? kKindFolder : kKindOther;
    }
    return icons_.icon(kinds_[row] == kKindFolder ? QAbstractFileIconProvider::Folder
                                                  : QAbstractFileIconProvider::File);
}

QVariant TrashListModel::NameData(size_t row, int role) const {
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The tool tip repeats the name.
            return FromUtf8(contents_->Columns(row).name);
        case Qt::CheckStateRole:
            return contents_->Marked(row) ? Qt::Checked : Qt::Unchecked;
        case Qt::DecorationRole:
            return IconOf(row);
        default:
            return {};
    }
}

QVariant TrashListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || contents_ == nullptr || index.row() >= rowCount()) return {};
    const auto row = static_cast<size_t>(index.row());
    switch (index.column()) {
        case kName:
            return NameData(row, role);
        case kFolder:
            if (role == Qt::DisplayRole) return FromUtf8(contents_->Columns(row).folder);
            // The folder column's tool tip is the item's display path rather than the folder text.
            if (role == Qt::ToolTipRole) return FromUtf8(contents_->Item(row).displayPath);
            return {};
        case kSize:
            // Right-aligned, like its header below.
            if (role == Qt::DisplayRole) return FromUtf8(SizeColumnText(contents_->Bytes(row)));
            if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

QVariant TrashListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and unknown sections get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) return titles_[section];
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue((section == kSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags TrashListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the name column is checkable, matching what setData accepts.
    if (index.column() == kName) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool TrashListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != kName || contents_ == nullptr) return false;
    const auto row = static_cast<size_t>(index.row());
    // Any state but Checked, partly checked included, counts as unmarked.
    const bool marked = value.toInt() == Qt::Checked;
    // With a handler set, the handler alone changes the mark; without one, the mark is written
    // straight to the contents.
    if (onMark_) {
        onMark_(row, marked);
    } else {
        contents_->SetMarked(row, marked);
    }
    // Only this cell is redrawn; other boxes are redrawn through RefreshMarks.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

}  // namespace knr::ui

// The trash dialog's list as a Qt table model over RecycleBinContents: one row per trashed
// item with its check box and icon (name column), its former folder and its size. Nothing is
// copied per row: the view asks for the rows it draws, and a size is read from the disk the
// first time its row is drawn (or the totals need it), so a trash of 10,000 items lists at
// once. A box the user changes goes to the mark handler (the dialog's logic), which changes
// the mark in the contents.
#pragma once

#include <QAbstractTableModel>
#include <QFileIconProvider>
#include <QString>
#include <functional>
#include <vector>

#include "recycle/recycle_bin_contents.h"

namespace knr::ui {

class TrashListModel : public QAbstractTableModel {
public:
    enum Column { kName = 0, kFolder = 1, kSize = 2, kColumnCount = 3 };
    using MarkHandler = std::function<void(size_t row, bool marked)>;

    explicit TrashListModel(QObject* parent = nullptr);

    // Shows the rows of contents (not owned; null: none).
    void SetContents(RecycleBinContents* contents);
    void SetMarkHandler(MarkHandler handler) { onMark_ = std::move(handler); }
    void SetColumnTitles(const QString& name, const QString& folder, const QString& size);
    // Every box drawn anew from the contents' marks.
    void RefreshMarks();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The check state of the name column: the mark handler decides.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QVariant NameData(size_t row, int role) const;
    QIcon IconOf(size_t row) const;

    RecycleBinContents* contents_ = nullptr;
    MarkHandler onMark_;
    QString titles_[kColumnCount];
    QFileIconProvider icons_;
    // Per row, read when the row is first drawn: 0 unknown, 1 folder, 2 anything else.
    mutable std::vector<unsigned char> kinds_;
};

}  // namespace knr::ui

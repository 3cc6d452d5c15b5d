// The shred list as Qt's views see it: a table model over the dialog's ShredList (name and
// folder columns, the file's icon from the desktop's icon theme, the whole path as tool tip).
// Rows are read when a view draws them, so a list of 100,000 rows costs no more to show than
// one of ten; the icons of the rows drawn are kept.
#pragma once

#include <QAbstractTableModel>
#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <functional>

#include "shred/shred_list.h"

namespace knr::ui {

class ShredListModel : public QAbstractTableModel {
public:
    explicit ShredListModel(const ShredList& list, QObject* parent = nullptr);

    void SetColumnTitles(const QString& name, const QString& folder);
    // The list's first count rows are new.
    void RowsAddedAtTop(size_t count);
    // count rows from first on go; remove() takes them out of the list.
    void RemoveRows(size_t first, size_t count, const std::function<void()>& remove);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The list row a model row shows: rows the list has and the model was not told of yet
    // are at the list's top.
    const ShredListRow& RowAt(int row) const;
    QIcon IconOf(const QString& path) const;

    const ShredList& list_;
    int shown_ = 0;
    QString titles_[2];
    QFileIconProvider icons_;
    mutable QHash<QString, QIcon> iconCache_;
};

}  // namespace knr::ui

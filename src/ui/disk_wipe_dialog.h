// The disk wipe dialog's window: the language picture across the top, the explanation
// (1037) beside the picture 1127, the drive list (1001: a check box, the drive's icon and
// name, its size and free space), the operation boxes under their bold heading (1123), the
// method list (1075) with its description (1086), and "Shred" (1, the default button) and
// "Cancel" (2). CKNRDiskShred fills it and handles its controls; Escape and the close box
// cancel. "Shred" runs the disk job with a DiskProgressDialog.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include "disk/disk_wipe_dialog.h"
#include "disk/disk_wipe_dialog_view.h"

class QComboBox;
class QTableView;

namespace knr::ui {

class PictureStrip;

// The drive rows of the dialog as a table: check state in the first column.
class DriveListModel : public QAbstractTableModel {
public:
    DriveListModel(disk::CKNRDiskShred& dialog, QObject* parent);
    void SetColumnTitles(const QStringList& titles);
    void Reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    disk::CKNRDiskShred& dialog_;
    QStringList titles_;
};

class DiskWipeDialog : public QDialog, public disk::DiskWipeDialogView {
public:
    explicit DiskWipeDialog(int32_t languageIndex);
    ~DiskWipeDialog() override;

    disk::CKNRDiskShred& Dialog() { return dialog_; }
    QTableView* List() const { return list_; }

    // DiskWipeDialogView
    void SetTitle(const std::string& text) override;
    void SetControlText(int32_t id, const std::string& text) override;
    void SetColumnTitles(const std::string& name, const std::string& total, const std::string& free) override;
    void SetLanguagePicture(int32_t id, std::string_view name) override;
    void SetResourcePicture(int32_t id, std::string_view name) override;
    void ShowControl(int32_t id, bool shown) override;
    void EnableControl(int32_t id, bool enabled) override;
    void SetChecked(int32_t id, bool checked) override;
    void SetMethods(const std::vector<std::string>& names, int32_t selected) override;
    void DrivesFilled() override;
    bool Confirm(const std::string& title, const std::string& question) override;
    void Tell(const std::string& title, const std::string& text) override;
    void HideDialog() override;
    void EndDialog(bool confirmed) override;

    void reject() override;
    void accept() override;

private:
    void BuildControls();
    QWidget* Find(int32_t id) const;

    int32_t languageIndex_;
    disk::CKNRDiskShred dialog_;
    PictureStrip* header_ = nullptr;
    QTableView* list_ = nullptr;
    DriveListModel* model_ = nullptr;
    QComboBox* methods_ = nullptr;
};

}  // namespace knr::ui

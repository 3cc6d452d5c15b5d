// CKNRRBContents: the trash dialog. The header picture (1048) and the trash picture (1100)
// beside the header line (1037); the list of trashed items (7000) with check boxes, name,
// former folder and size; the method question (1130) with the buttons for method 0 (1052),
// the preset method (1053) and method 8 (1054) on the box picture; the information box
// (7001) with its title (1147) and the totals line (7003); "Shred" (1, the default button)
// and "Cancel" (2, also Escape). Space sets or clears the boxes of the selected rows, Ctrl+A
// sets every box like the first row's. RecycleBinDialog fills it and handles its buttons.
#pragma once

#include <QDialog>
#include <functional>

#include "recycle/recycle_bin_dialog.h"
#include "recycle/recycle_bin_dialog_view.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTableView;

namespace knr::ui {

class TrashListModel;

class CKNRRBContents : public QDialog, public RecycleBinDialogView {
public:
    CKNRRBContents();

    // The buttons, the list's boxes and the keys go to logic from now on.
    void Connect(RecycleBinDialog& logic);

    void SetTitle(const std::string& text) override;
    void SetControlText(int32_t id, const std::string& text) override;
    void SetColumnTitles(const std::string& name, const std::string& folder, const std::string& size) override;
    void ShowRows(RecycleBinContents& contents) override;
    void RefreshMarks() override;
    void SelectMethod(MethodChoice choice) override;
    MethodChoice SelectedMethod() const override;
    void HideMethodChoice() override;
    void EnableOk(bool enabled) override;
    void RunWhileWaiting(const std::function<void()>& work) override;
    void HideDialog() override;
    void EndDialog() override;

    QTableView* List() const { return list_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildHeader();
    QWidget* BuildMethodBox();
    QWidget* BuildInformationBox();
    void BuildList();
    QLayout* BuildButtons();
    // Space: the selected rows' boxes all set to the opposite of the current row's.
    void ToggleSelectedRows();

    RecycleBinDialog* logic_ = nullptr;
    TrashListModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    QWidget* methodBox_ = nullptr;
    QButtonGroup* methods_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace knr::ui

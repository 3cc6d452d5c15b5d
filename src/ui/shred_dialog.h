// The shred dialog's window: the language picture across the top, the explanation (1037)
// beside the magnifier (1128), the list (1001) with "Add files" (1007), "Add folder" (1006)
// and "Remove from list" (1156) beside it, the method buttons (1052, 1053, 1054) under their
// bold question (1130) on the box picture, and "Shred" (1, the default button) and "Cancel"
// (2). The list is a table view over ShredListModel; it takes drops of files and folders and
// removes the selected rows on Delete and Backspace. CKNRShreddDialog fills the window and
// handles its controls; Escape and the close box cancel.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTableView>
#include <functional>
#include <memory>

#include "shred/shred_dialog.h"
#include "shred/shred_dialog_view.h"
#include "ui/picture_panels.h"
#include "ui/shred_list_model.h"

class QButtonGroup;
class QLabel;

namespace knr::ui {

// The list control: a table that takes drops of text/uri-list and tells Delete and
// Backspace.
class ShredListView : public QTableView {
public:
    explicit ShredListView(QWidget* parent);
    std::function<void(const std::string& uriList)> onDrop;
    std::function<void()> onRemoveKey;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class ShredDialog : public QDialog, public ShredDialogView {
public:
    ShredDialog(int32_t languageIndex, int32_t creatorValue, std::span<const std::string> arguments);
    ~ShredDialog() override;

    CKNRShreddDialog& Dialog() { return dialog_; }
    ShredListView* List() const { return list_; }

    // ShredDialogView
    void SetTitle(const std::string& text) override;
    void SetControlText(int32_t id, const std::string& text) override;
    void SetColumnTitles(const std::string& name, const std::string& folder) override;
    void SetLanguagePicture(int32_t id, std::string_view name) override;
    void SetResourcePicture(int32_t id, std::string_view name) override;
    void HideControl(int32_t id) override;
    void SetQuickShredBox(std::string_view name) override;
    void HideQuickShredArea() override;
    void CheckMethod(int32_t id) override;
    void RowsAddedAtTop(size_t count) override;
    void RemoveListRows(size_t first, size_t count, const std::function<void()>& remove) override;
    std::vector<size_t> SelectedRows() const override;
    std::vector<std::string> ChooseFiles(const std::string& title, const std::string& filter) override;
    std::string ChooseFolder(const std::string& title) override;
    void RunWhileWaiting(const std::function<void()>& work, const std::string& title, const std::string& text) override;
    void HideDialog() override;
    void EndDialog(bool confirmed) override;

    // Escape and the close box: Cancel (not while the files are counted).
    void reject() override;
    void accept() override;

    // How long counting may take before the wait window shows.
    static constexpr int kWaitWindowDelayMs = 400;

private:
    void BuildControls();
    QWidget* Find(int32_t id) const;

    int32_t languageIndex_;
    CKNRShreddDialog dialog_;
    ShredListModel* model_ = nullptr;
    ShredListView* list_ = nullptr;
    PictureStrip* header_ = nullptr;
    BoxPanel* quickShred_ = nullptr;  // the question and the method buttons on the box picture
    QButtonGroup* methods_ = nullptr;
    bool busy_ = false;  // counting: the window takes no input and cannot be cancelled
};

}  // namespace knr::ui

// The trash dialog's window.
#include "ui/recycle_bin_dialog.h"

#include <QButtonGroup>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <thread>

#include "foundation/text_service.h"
#include "ui/picture_panels.h"
#include "ui/pictures.h"
#include "ui/trash_list_model.h"
#include "ui/window_look.h"

namespace knr::ui {
namespace {

using View = RecycleBinDialogView;

// The font is copied, made bold and set back, so only this label changes.
QLabel* BoldLabel(QWidget* parent, int32_t id) {
    auto* label = Control(new QLabel(parent), id);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

CKNRRBContents::CKNRRBContents() {
    MakeWhitePage(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(10);
    body->addWidget(BuildHeader());
    BuildList();
    body->addWidget(list_, 1);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(12);
    boxes->addWidget(BuildMethodBox(), 1);
    boxes->addWidget(BuildInformationBox(), 1);
    body->addLayout(boxes);
    body->addLayout(BuildButtons());
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The header strip takes its picture from the current language module.
    page->addWidget(Control(new PictureStrip(LanguagePicture("shred_recycle_bin"), this), View::kHeaderPicture));
    page->addLayout(body, 1);
    setMinimumSize(640, 520);
    // Tab goes from the list to the method buttons and from the last of them to Shred.
    setTabOrder(list_, methods_->button(View::kMethodZero));
    setTabOrder(methods_->button(View::kMethodEight), ok_);
    // The list takes the focus first, so Space and Ctrl+A act on it at once.
    list_->setFocus();
}

QWidget* CKNRRBContents::BuildHeader() {
    auto* header = new QWidget(this);
    auto* picture = Control(new QLabel(header), View::kSidePicture);
    picture->setPixmap(ResourcePicture("shredding_recycle_bin"));
    auto* text = Control(new QLabel(header), View::kHeader);
    text->setWordWrap(true);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(picture, 0, Qt::AlignVCenter);
    row->addWidget(text, 1, Qt::AlignVCenter);
    return header;
}

void CKNRRBContents::BuildList() {
    model_ = new TrashListModel(this);
    list_ = Control(new QTableView(this), View::kList);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->setWordWrap(false);
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->verticalHeader()->hide();
    // Rows of one height: the view never measures rows it does not draw.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One row is the font's height plus 8 pixels.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);
    QHeaderView* columns = list_->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    // The folder column takes whatever width is left after the name (220) and the size (90).
    columns->setSectionResizeMode(TrashListModel::kFolder, QHeaderView::Stretch);
    columns->resizeSection(TrashListModel::kName, 220);
    columns->resizeSection(TrashListModel::kSize, 90);
    list_->setMinimumHeight(220);
    // The filter sees the list's keys before the table does, so Space and Ctrl+A reach the
    // dialog's handling instead of the table's own.
    list_->installEventFilter(this);
}

QWidget* CKNRRBContents::BuildMethodBox() {
    // Kept in methodBox_ so HideMethodChoice can hide the whole box.
    methodBox_ = new BoxPanel(ResourcePicture("encryption_files_box"), kBoxCorner, this);
    methods_ = new QButtonGroup(methodBox_);
    auto* column = new QVBoxLayout(methodBox_);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    column->addWidget(BoldLabel(methodBox_, View::kQuestion));
    // Each button's group id is its view id, so checkedId returns the id MethodOfButton maps back.
    for (int32_t id : {View::kMethodZero, View::kMethodPreset, View::kMethodEight}) {
        auto* button = Control(new QRadioButton(methodBox_), id);
        methods_->addButton(button, id);
        column->addWidget(button);
    }
    return methodBox_;
}

QWidget* CKNRRBContents::BuildInformationBox() {
    auto* box = Control(new BoxPanel(ResourcePicture("blue_box_small"), kBoxCorner, this), View::kInformationBox);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    column->addWidget(BoldLabel(box, View::kInformationTitle));
    auto* totals = Control(new QLabel(box), View::kTotals);
    totals->setWordWrap(true);
    column->addWidget(totals);
    column->addStretch(1);
    return box;
}

QLayout* CKNRRBContents::BuildButtons() {
    ok_ = Control(new QPushButton(this), View::kOkButton);
    // Return on any control without a default of its own presses Shred.
    ok_->setDefault(true);
    // Return on a focused Cancel presses Cancel, never the default Shred.
    auto* cancel = Control(new QPushButton(this), View::kCancelButton);
    cancel->setAutoDefault(true);
    // Cancel ends the dialog as rejected without asking the logic.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(ok_);
    row->addWidget(cancel);
    return row;
}

void CKNRRBContents::Connect(RecycleBinDialog& logic) {
    logic_ = &logic;
    // Shred does nothing here but hand over to the logic; the logic ends the dialog through
    // EndDialog.
    connect(ok_, &QPushButton::clicked, this, [this] { logic_->OnOk(); });
    // Every box the model changes is reported with its row and new state.
    model_->SetMarkHandler([this](size_t row, bool marked) { logic_->OnRowMarked(row, marked); });
}

void CKNRRBContents::SetTitle(const std::string& text) { setWindowTitle(FromUtf8(text)); }

void CKNRRBContents::SetControlText(int32_t id, const std::string& text) {
    ui::SetControlText(FindControl(this, id), text);
    // The header text also names the list for screen readers.
    if (id == View::kHeader) list_->setAccessibleName(FromUtf8(text));
}

void CKNRRBContents::SetColumnTitles(const std::string& name, const std::string& folder, const std::string& size) {
    model_->SetColumnTitles(FromUtf8(name), FromUtf8(folder), FromUtf8(size));
}

void CKNRRBContents::ShowRows(RecycleBinContents& contents) {
    model_->SetContents(&contents);
    // The keyboard starts on the first row without selecting it.
    if (model_->rowCount() > 0) {
        // NoUpdate moves only the current index, so no row starts selected.
        list_->selectionModel()->setCurrentIndex(model_->index(0, TrashListModel::kName),
                                                 QItemSelectionModel::NoUpdate);
    }
}

void CKNRRBContents::RefreshMarks() { model_->RefreshMarks(); }

void CKNRRBContents::SelectMethod(MethodChoice choice) { methods_->button(MethodButton(choice))->setChecked(true); }

MethodChoice CKNRRBContents::SelectedMethod() const {
    // With no button checked (checkedId -1) or an id MethodOfButton does not map, the preset
    // method is reported.
    return MethodOfButton(methods_->checkedId()).value_or(MethodChoice::Preset);
}

void CKNRRBContents::HideMethodChoice() {
    methodBox_->hide();
    // The minimum height shrinks by the hidden box's height, so the window can become smaller.
    setMinimumHeight(minimumHeight() - methodBox_->sizeHint().height());
}

void CKNRRBContents::EnableOk(bool enabled) { ok_->setEnabled(enabled); }

// The event loop runs while work does, so the wait window stays painted; what the user
// types meanwhile waits for the dialog.
void CKNRRBContents::RunWhileWaiting(const std::function<void()>& work) {
    QEventLoop loop;
    // The worker posts quit to the loop once work returns; the queued call runs when the loop
    // handles events, even if work ended before exec began.
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Paint and timer events are handled; mouse and keys are held back.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker captures loop by reference, so it is joined before loop goes out of scope.
    worker.join();
}

void CKNRRBContents::HideDialog() { hide(); }

// The dialog always ends as accepted here; Cancel's rejection comes only from the Cancel button or
// Escape.
void CKNRRBContents::EndDialog() { done(QDialog::Accepted); }

void CKNRRBContents::ToggleSelectedRows() {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) return;
    // The new state is the opposite of the current row's: if the current row is checked, every
    // selected row is cleared.
    const bool marked = model_->index(current.row(), TrashListModel::kName).data(Qt::CheckStateRole) != Qt::Checked;
    QModelIndexList rows = list_->selectionModel()->selectedRows(TrashListModel::kName);
    // With no selected row, only the current row is toggled.
    if (rows.isEmpty()) rows.append(model_->index(current.row(), TrashListModel::kName));
    for (const QModelIndex& row : rows) model_->setData(row, marked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void CKNRRBContents::keyPressEvent(QKeyEvent* event) {
    // Ctrl+A anywhere in the dialog goes to the logic once it is connected; before that the key
    // reaches QDialog.
    if (event->matches(QKeySequence::SelectAll) && logic_ != nullptr) {
        logic_->OnSelectAll();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CKNRRBContents::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress && logic_ != nullptr) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll)) {
            logic_->OnSelectAll();
            return true;
        }
        // Only a bare Space toggles; Shift+Space and the like go on to the table.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            ToggleSelectedRows();
            return true;
        }
    }
    // Every other event, and every key before Connect, goes on unchanged.
    return QDialog::eventFilter(watched, event);
}

}  // namespace knr::ui

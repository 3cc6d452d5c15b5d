// The disk wipe dialog's window and its drive list model.
#include "ui/disk_wipe_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "disk/disk_dialog_job.h"
#include "ui/disk_dialog_command.h"
#include "ui/disk_progress_dialog.h"
#include "ui/picture_panels.h"
#include "ui/pictures.h"
#include "ui/window_look.h"

namespace knr::ui {
namespace {

using View = disk::DiskWipeDialogView;

// Themed icons chosen by drive type; every type other than removable and remote shows as a hard
// disk.
QIcon DriveIcon(const platform::Drive& drive) {
    switch (drive.type) {
        case platform::DriveType::Removable:
            return QIcon::fromTheme(QStringLiteral("drive-removable-media"));
        case platform::DriveType::Remote:
            return QIcon::fromTheme(QStringLiteral("folder-remote"));
        default:
            return QIcon::fromTheme(QStringLiteral("drive-harddisk"));
    }
}

// Runs the disk job with a progress window of its own.
void RunJobWithWindow(disk::CKNRDiskShred& dialog, const disk::DiskJobChoice& choice) {
    // The progress window lives on this frame, so it exists only while RunDiskDialogJob runs.
    DiskProgressDialog window;
    disk::RunDiskDialogJob(dialog, choice, window);
}

}  // namespace

// The model keeps a reference to the dialog's CKNRDiskShred and reads its rows on every call
// instead of keeping a copy.
DriveListModel::DriveListModel(disk::CKNRDiskShred& dialog, QObject* parent)
    : QAbstractTableModel(parent), dialog_(dialog) {}

// Titles are taken as given; the signal covers sections 0..2 so the view repaints all three
// headers.
void DriveListModel::SetColumnTitles(const QStringList& titles) {
    titles_ = titles;
    emit headerDataChanged(Qt::Horizontal, 0, 2);
}

// The rows live in the dialog, not in the model, so an empty reset pair is enough to make views
// read everything again after the drives change.
void DriveListModel::Reset() {
    beginResetModel();
    endResetModel();
}

// A flat table: a valid parent means a child level, which has no rows.
int DriveListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(dialog_.Rows().size());
}

int DriveListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant DriveListModel::data(const QModelIndex& index, int role) const {
    // Indexes at or past the current row count give nothing, so a view that has not seen a reset
    // yet reads no stale row.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const disk::DriveRow& row = dialog_.Rows()[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        // Column 0 shows the name, column 1 the total, and any other column the free space.
        switch (index.column()) {
            case 0:
                return FromUtf8(row.displayName);
            case 1:
                return FromUtf8(row.total);
            default:
                return FromUtf8(row.free);
        }
    }
    // Check state and icon exist only in the name column.
    if (index.column() != 0) return {};
    if (role == Qt::CheckStateRole) return row.checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DecorationRole) return DriveIcon(row.drive);
    return {};
}

bool DriveListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole) return false;
    // Only Qt::Checked checks the row; any other state unchecks it. The change is reported for
    // this one cell and only for the check role.
    dialog_.SetRowChecked(static_cast<size_t>(index.row()), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags DriveListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the first column is checkable. The check box still toggles under NoEditTriggers, since
    // toggling a check state is not an edit.
    if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant DriveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Sections past the given titles, and every section before SetColumnTitles, have no header
    // text.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= titles_.size()) return {};
    return titles_[section];
}

// dialog_ is handed *this as its view before any control exists; it fills the controls later, in
// OnInitDialog, which RunDiskWipeDialogWindow calls after construction.
DiskWipeDialog::DiskWipeDialog(int32_t languageIndex)
    : languageIndex_(languageIndex), dialog_(*this, languageIndex, RunJobWithWindow) {
    BuildControls();
}

DiskWipeDialog::~DiskWipeDialog() = default;

void DiskWipeDialog::BuildControls() {
    MakeWhitePage(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The strip starts without a picture; SetLanguagePicture supplies it.
    header_ = Control(new PictureStrip(QPixmap(), this), View::kTitlePicture);
    auto* side = Control(new QLabel(this), View::kSidePicture);
    side->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* middle = Control(new QLabel(this), View::kMiddleText);
    middle->setWordWrap(true);
    // This label gets its id so Find resolves it, but no place in the layouts.
    Control(new QLabel(this), View::kUnused);
    auto* unnamed = Control(new QLabel(this), View::kUnnamed);

    list_ = Control(new QTableView(this), View::kDriveList);
    // Parented to the dialog, so Qt deletes the model with the window.
    model_ = new DriveListModel(dialog_, this);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited as text; only the check state changes, through setData.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setMinimumSize(460, 150);
    auto* operations = Control(new QLabel(this), View::kOperations);
    // A copy of the label's font at 12 pixels, bold; the method heading uses the same font.
    QFont bold = operations->font();
    bold.setPixelSize(12);
    bold.setWeight(QFont::Bold);
    operations->setFont(bold);
    auto* free = Control(new QCheckBox(this), View::kFreeSpaceBox);
    auto* slack = Control(new QCheckBox(this), View::kSlackBox);
    auto* table = Control(new QCheckBox(this), View::kFileTableBox);
    // clicked fires only on user action, never on setChecked, so SetChecked from the model does
    // not echo back into these handlers.
    connect(free, &QCheckBox::clicked, this, [this](bool on) { dialog_.OnFreeSpaceClicked(on); });
    connect(slack, &QCheckBox::clicked, this, [this](bool on) { dialog_.OnSlackClicked(on); });
    connect(table, &QCheckBox::clicked, this, [this](bool on) { dialog_.OnFileTableClicked(on); });

    auto* group = Control(new QLabel(this), View::kMethodGroup);
    group->setFont(bold);
    auto* intro = Control(new QLabel(this), View::kMethodIntro);
    methods_ = Control(new QComboBox(this), View::kMethodList);
    methods_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    intro->setBuddy(methods_);
    // currentIndexChanged fires on changes made by code too; SetMethods blocks it while it refills
    // the list.
    connect(methods_, &QComboBox::currentIndexChanged, this, [this](int index) { dialog_.OnMethodChanged(index); });
    auto* information = Control(new QLabel(this), View::kInformation);
    auto* description = Control(new QLabel(this), View::kMethodDescription);
    description->setWordWrap(true);
    description->setMinimumHeight(description->fontMetrics().lineSpacing() * 3);
    // Starts disabled; only the model, through EnableControl, can enable it.
    auto* admin = Control(new QPushButton(this), View::kRunAsAdmin);
    admin->setEnabled(false);
    admin->setAutoDefault(false);

    auto* shred = Control(new QPushButton(this), View::kShred);
    // Enter presses Shred through this default button; accept() reports the same press.
    shred->setDefault(true);
    auto* cancel = Control(new QPushButton(this), View::kCancel);
    cancel->setAutoDefault(false);
    connect(shred, &QPushButton::clicked, this, [this] { dialog_.OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { dialog_.OnCancel(); });

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(middle, 1);
    top->addWidget(side, 0, Qt::AlignTop);
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(4);
    boxes->addWidget(operations);
    boxes->addWidget(free);
    boxes->addWidget(slack);
    boxes->addWidget(table);
    boxes->addStretch(1);
    auto* method = new QVBoxLayout;
    method->setSpacing(4);
    method->addWidget(group);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(intro);
    methodRow->addWidget(methods_, 1);
    method->addLayout(methodRow);
    method->addWidget(information);
    method->addWidget(description);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(24);
    choices->addLayout(boxes);
    choices->addLayout(method, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(admin);
    buttons->addWidget(unnamed);
    buttons->addStretch(1);
    buttons->addWidget(shred);
    buttons->addWidget(cancel);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(12);
    body->addLayout(top);
    body->addWidget(list_, 1);
    body->addLayout(choices);
    body->addLayout(buttons);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(header_);
    page->addLayout(body, 1);
    setMinimumWidth(620);

    // The chain runs list, free space, slack, method, Shred, Cancel; focus starts in the drive
    // list.
    setTabOrder(list_, free);
    setTabOrder(free, slack);
    setTabOrder(slack, methods_);
    setTabOrder(methods_, shred);
    setTabOrder(shred, cancel);
    list_->setFocus();
}

QWidget* DiskWipeDialog::Find(int32_t id) const { return FindControl(this, id); }

void DiskWipeDialog::SetTitle(const std::string& text) { setWindowTitle(FromUtf8(text)); }

void DiskWipeDialog::SetControlText(int32_t id, const std::string& text) { ui::SetControlText(Find(id), text); }

// The first two columns get fixed widths and the last one stretches; the name title also serves as
// the list's accessible name.
void DiskWipeDialog::SetColumnTitles(const std::string& name, const std::string& total, const std::string& free) {
    model_->SetColumnTitles({FromUtf8(name), FromUtf8(total), FromUtf8(free)});
    list_->setColumnWidth(0, 260);
    list_->setColumnWidth(1, 100);
    list_->setAccessibleName(FromUtf8(name));
}

// The title picture goes to the strip; any other id is set only when it names a QLabel, and other
// controls are left alone.
void DiskWipeDialog::SetLanguagePicture(int32_t id, std::string_view name) {
    const QPixmap picture = LanguagePicture(name, languageIndex_);
    if (id == View::kTitlePicture) {
        header_->SetPicture(picture);
    } else if (auto* label = qobject_cast<QLabel*>(Find(id))) {
        label->setPixmap(picture);
    }
}

void DiskWipeDialog::SetResourcePicture(int32_t id, std::string_view name) {
    if (auto* label = qobject_cast<QLabel*>(Find(id))) label->setPixmap(ResourcePicture(name));
}

void DiskWipeDialog::ShowControl(int32_t id, bool shown) {
    if (QWidget* control = Find(id)) control->setVisible(shown);
}

void DiskWipeDialog::EnableControl(int32_t id, bool enabled) {
    if (QWidget* control = Find(id)) control->setEnabled(enabled);
}

void DiskWipeDialog::SetChecked(int32_t id, bool checked) {
    // QAbstractButton covers check boxes and push buttons; ids of other controls are ignored.
    if (auto* box = qobject_cast<QAbstractButton*>(Find(id))) box->setChecked(checked);
}

void DiskWipeDialog::SetMethods(const std::vector<std::string>& names, int32_t selected) {
    // While the blocker lives, clear, addItem and setCurrentIndex do not reach OnMethodChanged; it
    // ends at the end of the function.
    const QSignalBlocker quiet(methods_);
    methods_->clear();
    for (const std::string& name : names) methods_->addItem(FromUtf8(name));
    methods_->setCurrentIndex(selected);
}

void DiskWipeDialog::DrivesFilled() { model_->Reset(); }

bool DiskWipeDialog::Confirm(const std::string& title, const std::string& question) {
    // No is the default, so pressing Enter, like Escape or the close box, answers false.
    return QMessageBox::question(this, FromUtf8(title), FromUtf8(question), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void DiskWipeDialog::Tell(const std::string& title, const std::string& text) {
    QMessageBox::warning(this, FromUtf8(title), FromUtf8(text));
}

void DiskWipeDialog::HideDialog() { hide(); }

// done ends the exec loop in RunDiskWipeDialogWindow with Accepted or Rejected.
void DiskWipeDialog::EndDialog(bool confirmed) { done(confirmed ? QDialog::Accepted : QDialog::Rejected); }

// Escape and the close box both arrive here; the model decides, through EndDialog, whether the
// window really ends.
void DiskWipeDialog::reject() { dialog_.OnCancel(); }

// Enter presses "Shred" through its button; nothing ends the dialog here.
void DiskWipeDialog::accept() { dialog_.OnOK(); }

// OnInitDialog fills the controls before exec shows the window and runs its modal loop.
void RunDiskWipeDialogWindow(int32_t languageIndex) {
    DiskWipeDialog window(languageIndex);
    window.Dialog().OnInitDialog();
    window.exec();
}

}  // namespace knr::ui

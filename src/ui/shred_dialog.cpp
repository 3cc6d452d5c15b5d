// The shred dialog's window and its list control.
#include "ui/shred_dialog.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "foundation/wait_window.h"
#include "ui/picture_panels.h"
#include "ui/pictures.h"
#include "ui/wait_window.h"
#include "ui/window_look.h"

namespace knr::ui {
namespace {

using View = ShredDialogView;

// The MIME type of a list of dropped file URIs; the list takes no other kind of drop.
const QString kUriList = QStringLiteral("text/uri-list");

// Return presses the focused button, else "Shred".
QPushButton* MakeButton(QWidget* parent, int32_t id) {
    auto* button = Control(new QPushButton(parent), id);
    // Auto-default lets Return press the focused button instead of the default Shred.
    button->setAutoDefault(true);
    return button;
}

}  // namespace

ShredListView::ShredListView(QWidget* parent) : QTableView(parent) {
    setAcceptDrops(true);
    // Drops land on the viewport, so it must accept them as well as the view.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    setWordWrap(false);
    // Tab leaves the list for the next control in the dialog's tab order instead of moving between
    // cells.
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    // Every row as high as the font: no row is measured, however many there are.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One row is the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
}

void ShredListView::dragEnterEvent(QDragEnterEvent* event) {
    // Without the URI list format the drag is refused and no drop follows.
    if (event->mimeData()->hasFormat(kUriList)) event->acceptProposedAction();
}

void ShredListView::dragMoveEvent(QDragMoveEvent* event) {
    // Accepting on each move keeps the drop allowed over every part of the list.
    if (event->mimeData()->hasFormat(kUriList)) event->acceptProposedAction();
}

void ShredListView::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(kUriList)) return;
    const QByteArray bytes = event->mimeData()->data(kUriList);
    event->acceptProposedAction();
    // The URI list is passed on as its raw bytes; onDrop decodes it, and nothing happens while
    // onDrop is unset.
    if (onDrop) onDrop(bytes.toStdString());
}

void ShredListView::keyPressEvent(QKeyEvent* event) {
    // Delete or Backspace without modifiers asks to remove the selected rows; the key is accepted
    // so the table does not use it.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier) {
        if (onRemoveKey) onRemoveKey();
        event->accept();
        return;
    }
    // Every other key keeps the table's own handling.
    QTableView::keyPressEvent(event);
}

ShredDialog::ShredDialog(int32_t languageIndex, int32_t creatorValue, std::span<const std::string> arguments)
    : languageIndex_(languageIndex), dialog_(*this, languageIndex, creatorValue, arguments) {
    // The controls are built after dialog_, because the list model is made over dialog_.List().
    BuildControls();
}

ShredDialog::~ShredDialog() = default;

void ShredDialog::BuildControls() {
    MakeWhitePage(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The header strip starts empty; SetLanguagePicture gives it its picture.
    header_ = Control(new PictureStrip(QPixmap(), this), View::kTitlePicture);
    auto* magnifier = Control(new QLabel(this), View::kMagnifier);
    magnifier->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* middle = Control(new QLabel(this), View::kMiddleText);
    middle->setWordWrap(true);
    // The label gets a place in the layout and, like any control, can be hidden through
    // HideControl.
    auto* unused = Control(new QLabel(this), View::kUnused);

    list_ = Control(new ShredListView(this), View::kList);
    model_ = new ShredListModel(dialog_.List(), this);
    list_->setModel(model_);
    list_->setColumnWidth(0, 200);
    list_->setMinimumSize(560, 220);
    // Drops and the remove keys go straight to the dialog logic.
    list_->onDrop = [this](const std::string& uriList) { dialog_.OnDrop(uriList); };
    list_->onRemoveKey = [this] { dialog_.OnRemoveSelected(); };
    auto* browseFiles = MakeButton(this, View::kBrowseFiles);
    auto* browseFolder = MakeButton(this, View::kBrowseFolder);
    auto* remove = MakeButton(this, View::kRemoveSelected);
    connect(browseFiles, &QPushButton::clicked, this, [this] { dialog_.OnBrowseFiles(); });
    connect(browseFolder, &QPushButton::clicked, this, [this] { dialog_.OnBrowseFolder(); });
    connect(remove, &QPushButton::clicked, this, [this] { dialog_.OnRemoveSelected(); });

    // The area's box picture stays empty until SetQuickShredBox.
    quickShred_ = new BoxPanel(QPixmap(), kBoxCorner, this);
    quickShred_->setObjectName(QStringLiteral("quickShredArea"));
    auto* question = Control(new QLabel(quickShred_), View::kQuestion);
    QFont bold = question->font();
    // A fixed 12-pixel bold font, whatever the dialog's font size.
    bold.setPixelSize(12);
    bold.setWeight(QFont::Bold);
    question->setFont(bold);
    methods_ = new QButtonGroup(this);
    // Only one method can be checked at a time.
    methods_->setExclusive(true);
    auto* methodRow = new QHBoxLayout;
    methodRow->setSpacing(18);
    for (int32_t id : {View::kMethodZero, View::kMethodPreset, View::kMethodEight}) {
        auto* button = Control(new QRadioButton(quickShred_), id);
        methods_->addButton(button, id);
        methodRow->addWidget(button);
    }
    methodRow->addStretch(1);
    // The clicked button's id is its view id, which the logic receives unchanged.
    connect(methods_, &QButtonGroup::idClicked, this, [this](int id) { dialog_.OnMethodClicked(id); });
    auto* areaLayout = new QVBoxLayout(quickShred_);
    areaLayout->setContentsMargins(14, 10, 14, 12);
    areaLayout->setSpacing(8);
    areaLayout->addWidget(question);
    areaLayout->addLayout(methodRow);

    auto* shred = Control(new QPushButton(this), View::kShred);
    shred->setDefault(true);
    // Shred is both the default and auto-default button, so Return presses it when no other button
    // has the focus.
    shred->setAutoDefault(true);
    auto* cancel = MakeButton(this, View::kCancel);
    // Both buttons only call the logic; the logic ends the dialog through EndDialog.
    connect(shred, &QPushButton::clicked, this, [this] { dialog_.OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { dialog_.OnCancel(); });

    auto* intro = new QHBoxLayout;
    intro->setSpacing(12);
    intro->addWidget(magnifier, 0, Qt::AlignTop);
    intro->addWidget(middle, 1);
    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    side->addWidget(browseFiles);
    side->addWidget(browseFolder);
    side->addSpacing(12);
    side->addWidget(remove);
    side->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(10);
    listRow->addWidget(list_, 1);
    listRow->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(shred);
    buttons->addWidget(cancel);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(12);
    body->addLayout(intro);
    body->addLayout(listRow, 1);
    body->addWidget(quickShred_);
    body->addWidget(unused);
    body->addLayout(buttons);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(header_);
    page->addLayout(body, 1);

    // Tab runs from the list through the browse and remove buttons, the three methods, Shred and
    // Cancel.
    setTabOrder(list_, browseFiles);
    setTabOrder(browseFiles, browseFolder);
    setTabOrder(browseFolder, remove);
    setTabOrder(remove, methods_->button(View::kMethodZero));
    setTabOrder(methods_->button(View::kMethodZero), methods_->button(View::kMethodPreset));
    setTabOrder(methods_->button(View::kMethodPreset), methods_->button(View::kMethodEight));
    setTabOrder(methods_->button(View::kMethodEight), shred);
    setTabOrder(shred, cancel);
    list_->setFocus();
}

QWidget* ShredDialog::Find(int32_t id) const { return FindControl(this, id); }

void ShredDialog::SetTitle(const std::string& text) { setWindowTitle(FromUtf8(text)); }

void ShredDialog::SetControlText(int32_t id, const std::string& text) {
    ui::SetControlText(Find(id), text);
    // The middle text also describes the list for screen readers.
    if (id == View::kMiddleText) list_->setAccessibleDescription(FromUtf8(text));
}

void ShredDialog::SetColumnTitles(const std::string& name, const std::string& folder) {
    model_->SetColumnTitles(FromUtf8(name), FromUtf8(folder));
    // The list's accessible name is the window title at the time of this call, so SetTitle has to
    // come first.
    list_->setAccessibleName(windowTitle());
}

void ShredDialog::SetLanguagePicture(int32_t id, std::string_view name) {
    const QPixmap picture = LanguagePicture(name, languageIndex_);
    // The title picture goes to the header strip; any other id is used only when it names a
    // QLabel, and all other ids are ignored.
    if (id == View::kTitlePicture) {
        header_->SetPicture(picture);
    } else if (auto* label = qobject_cast<QLabel*>(Find(id))) {
        label->setPixmap(picture);
    }
}

void ShredDialog::SetResourcePicture(int32_t id, std::string_view name) {
    // An id that names no QLabel is ignored.
    if (auto* label = qobject_cast<QLabel*>(Find(id))) label->setPixmap(ResourcePicture(name));
}

void ShredDialog::HideControl(int32_t id) {
    // An id with no control does nothing.
    if (QWidget* control = Find(id)) control->hide();
}

void ShredDialog::SetQuickShredBox(std::string_view name) { quickShred_->SetPicture(ResourcePicture(name)); }

void ShredDialog::HideQuickShredArea() {
    for (int32_t id : {View::kMethodZero, View::kMethodPreset, View::kMethodEight, View::kQuestion}) HideControl(id);
    quickShred_->hide();
    // The window shrinks to its contents and is centred again on its screen's free area.
    adjustSize();
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void ShredDialog::CheckMethod(int32_t id) {
    // An id that is not a method button does nothing.
    if (QAbstractButton* button = methods_->button(id)) button->setChecked(true);
}

void ShredDialog::RowsAddedAtTop(size_t count) {
    model_->RowsAddedAtTop(count);
    // New rows are at the top, so the list scrolls there to show them.
    list_->scrollToTop();
}

void ShredDialog::RemoveListRows(size_t first, size_t count, const std::function<void()>& remove) {
    // The model decides when remove runs during the removal.
    model_->RemoveRows(first, count, remove);
}

std::vector<size_t> ShredDialog::SelectedRows() const {
    std::vector<size_t> rows;
    // One index per fully selected row, in the selection model's order, which need not be
    // ascending.
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    rows.reserve(static_cast<size_t>(selected.size()));
    for (const QModelIndex& index : selected) rows.push_back(static_cast<size_t>(index.row()));
    return rows;
}

std::vector<std::string> ShredDialog::ChooseFiles(const std::string& title, const std::string& filter) {
    // Cancelling the file dialog gives an empty list; the paths come back as UTF-8.
    const QStringList chosen = QFileDialog::getOpenFileNames(this, FromUtf8(title), QString(), FromUtf8(filter));
    std::vector<std::string> paths;
    for (const QString& path : chosen) paths.push_back(path.toStdString());
    return paths;
}

std::string ShredDialog::ChooseFolder(const std::string& title) {
    // Cancelling gives an empty string.
    return QFileDialog::getExistingDirectory(this, FromUtf8(title)).toStdString();
}

// The work runs on a thread of its own while this loop keeps the windows painted; the wait
// window comes only when the work takes long.
void ShredDialog::RunWhileWaiting(const std::function<void()>& work, const std::string& title,
                                  const std::string& text) {
    // The window takes no input meanwhile, and busy_ makes reject ignore the close box.
    setEnabled(false);
    busy_ = true;
    QEventLoop loop;
    // Set by the worker, read by the delay timer and before the loop starts.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    QPointer<WaitWindow> wait;
    QTimer delay;
    delay.setSingleShot(true);
    connect(&delay, &QTimer::timeout, this, [&] {
        // The wait window appears only if the work is still running once kWaitWindowDelayMs has
        // passed.
        if (!done) wait = WaitWindow::Present(WaitWindowTextsFor(text, title, languageIndex_));
    });
    delay.start(kWaitWindowDelayMs);
    // Work that has already ended skips the loop.
    if (!done) loop.exec();
    // The worker captures the loop and flag by reference, so it is joined before they go out of
    // scope.
    worker.join();
    delay.stop();
    // QPointer turns null if the wait window is destroyed first, so only a live one is closed.
    if (wait) wait->close();
    busy_ = false;
    setEnabled(true);
}

void ShredDialog::HideDialog() { hide(); }

// Confirmed ends the dialog as accepted, otherwise as rejected.
void ShredDialog::EndDialog(bool confirmed) { done(confirmed ? QDialog::Accepted : QDialog::Rejected); }

// While the files are counted the shred has begun: the close box does not end it.
void ShredDialog::reject() {
    if (!busy_) dialog_.OnCancel();
}

// Enter presses "Shred" through its button, which asks the dialog; nothing ends it here.
void ShredDialog::accept() { dialog_.OnOK(); }

}  // namespace knr::ui

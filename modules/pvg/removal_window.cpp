// The offer's window.
#include "pvg/removal_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace knr::pvg {

namespace {

// The UTF-8 text is converted with its explicit length rather than up to a terminator.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Notes wrap and can be selected with the mouse but not edited. The object name lets tests find
// each one.
QLabel* Note(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

RemovalWindow::RemovalWindow(RemovalChoice& choice, const Host& host, QWidget* owner)
    : QDialog(owner), choice_(choice), host_(host) {
    setWindowTitle(Q(host.Text("pvg_title")));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Note(Q(host.Text("pvg_intro")), "pvgIntro", this));

    list_ = new QTreeWidget(this);
    list_->setObjectName("pvgList");
    list_->setAccessibleName(Q(host.Text("pvg_title")));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({Q(host.Text("pvg_column_drive")), Q(host.Text("pvg_column_path")),
                            Q(host.Text("pvg_column_date")), Q(host.Text("pvg_column_description"))});
    // Long paths keep their start and their end; the full path is the tooltip.
    list_->setTextElideMode(Qt::ElideMiddle);
    // With last-section stretching off, the path column takes the spare width. Drive and date fit
    // their contents, and the description starts at 200 pixels and can be dragged wider.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(3, QHeaderView::Interactive);
    list_->header()->resizeSection(3, 200);
    layout->addWidget(list_, 1);
    // Rows are filled before itemChanged is connected below. Setting their check states therefore
    // does not call OnItemChanged.
    Fill();

    layout->addWidget(Note(Q(host.Text("pvg_blocks_note")), "pvgNote", this));
    // The red no-permission note appears only when at least one snapshot cannot be removed by this
    // process.
    if (!choice.AllRemovable()) {
        QLabel* rights = Note(Q(host.Text("pvg_no_permission")), "pvgRights", this);
        rights->setStyleSheet("color: #b91c1c;");
        layout->addWidget(rights);
    }

    auto* buttons = new QDialogButtonBox(this);
    remove_ = buttons->addButton(Q(host.Text("pvg_remove")), QDialogButtonBox::AcceptRole);
    remove_->setObjectName("pvgRemove");
    QPushButton* notNow = buttons->addButton(Q(host.Text("pvg_not_now")), QDialogButtonBox::RejectRole);
    notNow->setObjectName("pvgNotNow");
    // Every button goes through Finish, which records the decision before closing the dialog.
    QPushButton* never = buttons->addButton(Q(host.Text("pvg_do_not_ask")), QDialogButtonBox::DestructiveRole);
    never->setObjectName("pvgDoNotAsk");
    layout->addWidget(buttons);
    connect(remove_, &QPushButton::clicked, this, [this] { Finish(Decision::RemoveSelected); });
    connect(notNow, &QPushButton::clicked, this, [this] { Finish(Decision::NotNow); });
    connect(never, &QPushButton::clicked, this, [this] { Finish(Decision::DoNotAskAgain); });
    connect(list_, &QTreeWidget::itemChanged, this, &RemovalWindow::OnItemChanged);
    // Remove is enabled only while some ticked row may be removed. Otherwise "not now" becomes the
    // default button, so Enter never triggers a removal that cannot happen.
    remove_->setEnabled(choice.CanRemoveSelected());
    (choice.CanRemoveSelected() ? remove_ : notNow)->setDefault(true);
    setMinimumSize(760, 400);
}

void RemovalWindow::Fill() {
    for (size_t row = 0; row < choice_.Count(); ++row) {
        const Snapshot& s = choice_.At(row);
        auto* item = new QTreeWidgetItem(
            list_, {Q(RemovalChoice::DriveText(s)), Q(s.path), Q(RemovalChoice::DateText(s)), Q(s.description)});
        if (s.mayRemove) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        } else {
            // The model is unticked too, so CanRemoveSelected ignores this row and Apply never
            // removes it.
            choice_.SetChecked(row, false);  // shown, but beyond this process's rights
            // A disabled item cannot be ticked by the user.
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
        item->setCheckState(0, choice_.Checked(row) ? Qt::Checked : Qt::Unchecked);
        // The model row is stored on the item, so OnItemChanged maps an item back to its row
        // without relying on its position in the list.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(row));
        item->setToolTip(1, Q(s.path));
    }
}

void RemovalWindow::OnItemChanged(QTreeWidgetItem* item, int column) {
    // Only column 0 carries the check box. Edits reported for the other columns change nothing.
    if (column != 0) return;
    const auto row = static_cast<size_t>(item->data(0, Qt::UserRole).toULongLong());
    choice_.SetChecked(row, item->checkState(0) == Qt::Checked);
    remove_->setEnabled(choice_.CanRemoveSelected());
}

void RemovalWindow::Finish(Decision decision) {
    decision_ = decision;
    // Only RemoveSelected closes the dialog as accepted. The chosen decision itself is kept in
    // decision_.
    done(decision == Decision::RemoveSelected ? QDialog::Accepted : QDialog::Rejected);
}

// Escape and the close button reach reject, so closing the window counts as NotNow.
void RemovalWindow::reject() { Finish(Decision::NotNow); }

Decision AskInWindow(RemovalChoice& choice, const Host& host) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without a QApplication, no widgets can be made, so no window is shown and the answer is
    // NotNow.
    if (qobject_cast<QApplication*>(app) == nullptr) return Decision::NotNow;
    Decision decision = Decision::NotNow;
    const auto ask = [&] {
        RemovalWindow window(choice, host, static_cast<QWidget*>(host.Window()));
        window.exec();
        decision = window.Chosen();
    };
    // Widgets must be made on the application's thread. From any other thread the dialog runs
    // there, and this thread waits until it closes, so the decision captured by reference is set
    // before it is returned. A blocking queued call from the application's own thread would wait
    // on itself, which is why that case calls ask directly.
    if (QThread::currentThread() == app->thread()) {
        ask();
    } else {
        QMetaObject::invokeMethod(app, ask, Qt::BlockingQueuedConnection);
    }
    return decision;
}

}  // namespace knr::pvg

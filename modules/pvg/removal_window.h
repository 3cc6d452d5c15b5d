// The window of the offer: a thin Qt view over RemovalChoice. It lists the snapshots (drive,
// path, date, description; all ticked), says what removal means and, when this process may
// not remove them, why; its three buttons end it with the user's decision. The list is
// "pvgList", the buttons "pvgRemove", "pvgNotNow" and "pvgDoNotAsk", the notes "pvgNote"
// and "pvgRights".
#pragma once

#include <QDialog>

#include "pvg/removal_choice.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace knr::pvg {

class RemovalWindow : public QDialog {
public:
    RemovalWindow(RemovalChoice& choice, const Host& host, QWidget* owner);

    Decision Chosen() const { return decision_; }

    // Escape and the close box mean "not now".
    void reject() override;

private:
    void Fill();
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void Finish(Decision decision);

    RemovalChoice& choice_;
    const Host& host_;
    QTreeWidget* list_ = nullptr;
    QPushButton* remove_ = nullptr;
    Decision decision_ = Decision::NotNow;
};

// Shows the window modally on the Qt application's thread (reached from any thread) and
// answers the decision; NotNow at once when no Qt application runs.
Decision AskInWindow(RemovalChoice& choice, const Host& host);

}  // namespace knr::pvg

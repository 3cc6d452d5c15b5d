// Closes the windows that wait for the user once Ctrl-C or SIGTERM stopped a dialog command:
// the choice windows (shred list, trash, drives), their questions and the summary are
// cancelled, so the command can end on its own. The progress windows stay: they close
// themselves once their job has stopped and the log is finished. It looks at the job's
// interrupt guard on the windows' thread a few times a second.
#pragma once

#include <QObject>
#include <QTimer>

namespace knr::ui {

class InterruptCloser : public QObject {
public:
    InterruptCloser();

private:
    void Look();

    QTimer timer_;
};

}  // namespace knr::ui

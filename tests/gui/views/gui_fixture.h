// Shared by the window tests: the offscreen Qt application (one per test program, with the
// message sinks of the main thread delivered through its event loop), the texts and pictures
// of the built language and picture modules, and a per-test user hive.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/text_service.h"
#include "platform/message_sink.h"
#include "unit/platform/temp_folder.h"
#include "unit/text/english_texts.h"
#include "ui/window_look.h"

namespace knr::test {

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        UseEnglishTexts({"KNRResource.dll", "KNRShredding.dll"});
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "test_gui";
            static char* argv[] = {name, nullptr};
            // Never destroyed: at exit Qt's own statics may already be gone.
            new QApplication(argc, argv);
            platform::InstallLoopPoster([](std::function<void()> task) {
                QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
            });
        }
    }

    void SetUp() override { ::setenv("KNR_USER_HIVE", (home_ / "user.reg").c_str(), 1); }

    // Runs the event loop until done answers true (at most 20 seconds); answers done().
    template <typename Done>
    static bool WaitUntil(Done done) {
        for (int i = 0; i < 2000 && !done(); ++i) QTest::qWait(10);
        return done();
    }

    template <typename W = QWidget>
    static W* Find(const QWidget& window, int32_t id) {
        return window.findChild<W*>(ui::ControlName(id));
    }

    TempFolder home_;
};

}  // namespace knr::test

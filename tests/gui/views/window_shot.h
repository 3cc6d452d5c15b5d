// What the programs that render windows into PNG files share: their command line
// ("OUTPUT_FOLDER SUFFIX"), a scratch folder with a machine hive that points at the language
// and picture modules of this build, the offscreen application with the text service, and
// the grab of a window into a file.
#pragma once

#include <QApplication>
#include <optional>
#include <string>

class QWidget;

namespace knr::shots {

struct ShotsRun {
    std::string out;      // where the pictures go
    std::string suffix;   // ends each picture's name: "<window>-<suffix>.png"
    std::string scratch;  // an empty folder of this run, removed by Offscreen
};

// The run of program: none, after the usage on standard error, unless the command line is
// "OUTPUT_FOLDER SUFFIX". The output folder and the scratch folder are made.
std::optional<ShotsRun> StartShots(int argc, char** argv, const char* program);

// scratch/machine.reg naming the built language and picture modules, followed by
// moreSections; KNR_MACHINE_HIVE and KNR_USER_HIVE point into scratch.
void WriteModuleHive(const std::string& scratch, const std::string& moreSections = "");

// Saves the window as it is drawn once the pending events are handled into file (PNG); says
// on standard error when it cannot.
bool SaveShot(QWidget& window, const std::string& file);

// The application on Qt's offscreen platform with the text service, for as long as it lives;
// the scratch folder goes with it.
class Offscreen {
public:
    Offscreen(int& argc, char** argv, std::string scratch);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

private:
    QApplication application_;
    std::string scratch_;
};

}  // namespace knr::shots

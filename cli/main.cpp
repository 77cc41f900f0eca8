// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze: the sedimentation analysis of Fallmass from the command line.
#include "cli/AnalyzeOptions.h"
#include "cli/AnalyzeProgram.h"
#include "cli/StandardOutput.h"
#include "files/WriteTermination.h"
#include "prompts/Language.h"
#include "record/MeasureJournal.h"

#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <memory>

#include <unistd.h>

namespace {

// Standard error belongs to the analysis' own messages; Qt's notes about the platform are dropped.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "fallmass-analyze: " << text.toStdString() << '\n';
}

// The system's font folders and caches, as the system's own configuration names them, without the rules in
// its conf.d folder.
constexpr char FontFolders[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
</fontconfig>
)";

// The pictures ask for their fonts by name, unsmoothed and fully hinted, so of the system's font
// configuration they need only the folders: reading and applying the desktop's rules (a few dozen files of
// aliases and rendering preferences, which those fonts override) takes longer than drawing both pictures.
// The fonts found are the system's own. A configuration the user names (FONTCONFIG_FILE, FONTCONFIG_PATH)
// is left to fontconfig, and so is any failure here.
void useSystemFontFolders()
{
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") || qEnvironmentVariableIsSet("FONTCONFIG_PATH"))
        return;
    FcConfig* config = FcConfigCreate();
    if (config && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(FontFolders), FcFalse) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);  // holds a reference of its own
    FcConfigDestroy(config);
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that went away and a file-size limit become write errors with a message and status 3,
    // rather than killing the program mid-way.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // The large buffers of a run (the workbook's sheet, the pictures, the text export) come from the heap
    // and are handed on to the next one, rather than each being mapped afresh, faulted in page by page and
    // unmapped again.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Ended in the middle of writing an output, the program leaves the old file and no temporary file.
    fm::EndOnTerminationSignals();
    // Taken before Qt sees them: the application would consume options such as -style.
    const std::vector<std::string> args(argv + 1, argv + argc);
    qInstallMessageHandler(keepQtQuiet);

    // Starting the Qt application (platform plugin, font configuration) costs more than most of a run, so
    // it starts only for an input that will draw a picture: the help, the version, a wrong option and a run
    // that stops early never start it. The pictures are drawn off screen; no display is needed.
    int qtArgc = 1;
    std::unique_ptr<QGuiApplication> app;
    auto startQt = [&] {
        if (app)
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        useSystemFontFolders();
        app = std::make_unique<QGuiApplication>(qtArgc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("fallmass-analyze"));
        // The platform plugin is loaded by now. The pictures are PNG and BMP, which Qt Gui writes itself;
        // without this the first picture would load every image-format plugin installed (and the libraries
        // they need) only to ask each whether it writes PNG.
        QCoreApplication::setLibraryPaths({});
    };

    // Russian, the language the texts are written in, needs no translation and so no application: the start
    // stays as described above. Any other language installs its translations before the first text is made
    // (the help and a wrong option included), which needs the application at once. A --lang that names no
    // language is refused by the option parsing, in the language chosen without it.
    const fm::Language language = fm::ChooseLanguage(fm::cli::LanguageArgument(args));
    if (language != fm::Language::Russian) {
        startQt();
        fm::InstallLanguage(*app, language);
    }

    // No output replaces a measurement of Fallmass's series archive.
    fm::ProtectArchiveFolder();
    fm::cli::StandardOutputBuffer outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    int status = fm::cli::RunAnalyze(args, out, std::cerr, startQt);
    // Closed here rather than left to the exit, where a failure would go unnoticed; a failure the analysis
    // already reported is not reported twice.
    const bool reported = outBuffer.error() != 0;
    if (!outBuffer.close() && !reported) {
        status = std::max(status, fm::cli::StandardOutputFailed(std::cerr, outBuffer.error()));
    }
#ifndef __SANITIZE_ADDRESS__
    // Every output is written and closed. The system takes back the memory, the Qt application and the
    // libraries at once; tearing them down one by one only lengthens the run. (Built with AddressSanitizer
    // the program ends normally, so that leaks are still looked for.)
    std::_Exit(status);
#endif
    return status;
}

// fallmass-analyze: the sedimentation analysis of Fallmass from the command line.
#include "cli/AnalyzeProgram.h"

#include <QGuiApplication>

#include <iostream>

namespace {

// Standard error belongs to the analysis' own messages; Qt's notes about the platform are dropped.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "fallmass-analyze: " << text.toStdString() << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    // Taken before Qt sees them: the application would consume options such as -style.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The pictures are drawn off screen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepQtQuiet);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("fallmass-analyze"));
    std::ios::sync_with_stdio(false);
    return fm::cli::RunAnalyze(args, std::cout, std::cerr);
}

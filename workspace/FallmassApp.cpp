#include "workspace/FallmassApp.h"

#include "chart/SimplCht.h"
#include "workspace/About.h"
#include "workspace/CommandPictures.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace fm {

namespace {

// Quits the program right after the first paint of the watched widget.
class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("first paint\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

}  // namespace

FallmassApp::FallmassApp(const BalanceDriver& driver)
{
    m_form = std::make_unique<TForm1>();
    m_form->setBalanceDriver(driver);
    m_aboutBox = std::make_unique<TAboutBox>(m_form.get());

    FallmassWindows windows;
    windows.AboutBox = m_aboutBox.get();
    m_form->attachWindows(windows);
}

FallmassApp::~FallmassApp()
{
    m_aboutBox.reset();
    m_form.reset();
}

int RunFallmass(QApplication& app, const BalanceDriver& driver)
{
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    QApplication::setWindowIcon(QIcon(ProgramPicture(32)));
    FallmassApp program(driver);
    FirstPaintProbe probe;
    if (qEnvironmentVariableIsSet("FALLMASS_EXIT_AFTER_FIRST_PAINT"))
        program.mainWindow().SimpleChart1->installEventFilter(&probe);
    program.mainWindow().showMaximized();
    return app.exec();
}

}  // namespace fm

/*
 * Runs one install with nobody at the screen: picks the list item named by an environment
 * variable, diverts the form's messages to a stream and queues a press of the button.
 */
#include "installer/HeadlessTestMode.h"

#include "installer/Unit1.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace pondset {

bool ArmHeadlessTestMode(TForm1& form, std::FILE* output)
{
    if (!qEnvironmentVariableIsSet(kTestInstallVariable))
        return false;
    const QString make = qEnvironmentVariable(kTestInstallVariable);

    // FormCreate has already preselected a row; without this, a text that matches no item would
    // install that make.
    form.ListBox->clearSelection();
    const auto found = form.ListBox->findItems(make, Qt::MatchExactly);
    if (!found.isEmpty())
        form.ListBox->setCurrentItem(found.first());

    form.setMessageSink([output](const QString& caption, const QString& text) {
        std::fprintf(output, "%s: %s\n--\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(output);
    });
    QTimer::singleShot(0, form.BitBtn1, [button = form.BitBtn1] { button->click(); });
    return true;
}

}  // namespace pondset

#include "installer/Messages.h"

#include <QMessageBox>
#include <QPointer>

namespace pondset {

QString ApplicationTitle()
{
    return QStringLiteral("Balance Drivers Config");
}

MessageSink PlainMessageBox(QWidget* owner)
{
    return [guard = QPointer<QWidget>(owner)](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, guard.data());
        box.exec();
    };
}

}  // namespace pondset

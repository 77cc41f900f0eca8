// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/Messages.h"

#include <QMessageBox>
#include <QPointer>

namespace pondset {

QString ApplicationTitle()
{
    return QStringLiteral("Balance Drivers Config");
}

QString InstallFailureMessage(const QString& source, const QString& target, const InstallResult& result)
{
    QString text = QStringLiteral("Не удалось скопировать файл \n") + source + QStringLiteral("->") + target +
                   QStringLiteral("!\n");
    switch (result.failure) {
    case InstallFailure::NoRights:
        return text + QStringLiteral("Возможно Вы не обладаете правами администратора.\n"
                                     "Попробуйте скопировать файл вручную.");
    case InstallFailure::NoSpace:
        text += QStringLiteral("На диске нет свободного места.");
        break;
    case InstallFailure::MissingBuild:
        text += QStringLiteral("Файл сборки драйвера не найден.");
        break;
    case InstallFailure::BrokenBuild:
        text += QStringLiteral("Сборка драйвера отклонена: %1.").arg(result.detail);
        break;
    case InstallFailure::Busy:
        text += QStringLiteral("Другой Pondset слишком долго устанавливает драйвер в эту папку; "
                               "повторите установку позже.");
        break;
    case InstallFailure::Cancelled:
        text += QStringLiteral("Установка прервана.");
        break;
    case InstallFailure::Other:
    case InstallFailure::None:
        text += result.detail.left(1).toUpper() + result.detail.mid(1) + u'.';
        break;
    }
    return text + QStringLiteral("\nУстановленный драйвер не изменен.");
}

QString NoMakeMessage()
{
    return QStringLiteral("Марка весов не выбрана.\nУстановленный драйвер не изменен.");
}

QString WaitingMessage()
{
    return QStringLiteral("Другой Pondset устанавливает драйвер; установка продолжится, когда он закончит.");
}

MessageSink PlainMessageBox(QWidget* owner)
{
    return [guard = QPointer<QWidget>(owner)](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, guard.data());
        box.exec();
    };
}

}  // namespace pondset

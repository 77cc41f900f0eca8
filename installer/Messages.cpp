// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/Messages.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

namespace pondset {

namespace {

// The messages are written in Russian, as the boxes always spoke; English is their translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(pondset::Messages)
};

}  // namespace

QString ApplicationTitle()
{
    // The program's name, the same in every language: scripts and the operator find its windows by it.
    return QStringLiteral("Balance Drivers Config");
}

QString InstallFailureMessage(const QString& source, const QString& target, const InstallResult& result)
{
    QString text = Texts::tr("Не удалось скопировать файл \n%1->%2!\n").arg(source, target);
    switch (result.failure) {
    case InstallFailure::NoRights:
        return text + Texts::tr("Возможно Вы не обладаете правами администратора.\n"
                                "Попробуйте скопировать файл вручную.");
    case InstallFailure::NoSpace:
        text += Texts::tr("На диске нет свободного места.");
        break;
    case InstallFailure::MissingBuild:
        text += Texts::tr("Файл сборки драйвера не найден.");
        break;
    case InstallFailure::BrokenBuild:
        text += Texts::tr("Сборка драйвера отклонена: %1.").arg(result.detail);
        break;
    case InstallFailure::Busy:
        text += Texts::tr("Другой Pondset слишком долго устанавливает драйвер в эту папку; "
                          "повторите установку позже.");
        break;
    case InstallFailure::Cancelled:
        text += Texts::tr("Установка прервана.");
        break;
    case InstallFailure::Other:
    case InstallFailure::None:
        text += result.detail.left(1).toUpper() + result.detail.mid(1) + u'.';
        break;
    }
    return text + Texts::tr("\nУстановленный драйвер не изменен.");
}

QString NoMakeMessage()
{
    return Texts::tr("Марка весов не выбрана.\nУстановленный драйвер не изменен.");
}

QString WaitingMessage()
{
    return Texts::tr("Другой Pondset устанавливает драйвер; установка продолжится, когда он закончит.");
}

QString CheckingMessage()
{
    return Texts::tr("Проверка сборки драйвера…");
}

QString StoppingMessage()
{
    return Texts::tr("Установка прерывается…");
}

QString UnknownLanguageMessage(const QString& value)
{
    return Texts::tr("pondset: --lang: язык «%1» неизвестен, возможны ru и en\n").arg(value);
}

MessageSink PlainMessageBox(QWidget* owner)
{
    return [guard = QPointer<QWidget>(owner)](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, guard.data());
        box.exec();
    };
}

}  // namespace pondset

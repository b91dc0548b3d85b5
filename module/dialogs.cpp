/*
 * Shows the module's message dialogs through a replaceable process-wide service that defaults to a
 * QtDialogs instance. messageDlg and messageBox both build their box with makeBox and then hand it
 * to run. makeBox normalises line breaks, adds the requested standard buttons in buttonMap's order
 * and makes the first of them the default. run executes the box and maps the pressed standard
 * button back to the module's Button value.
 */
#include "module/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <utility>

namespace korva::module {

namespace {

// The titles follow the user's language; only these texts of the module's
// own dialogs are translated.
constexpr std::array<const char*, 4> titles = {
    QT_TRANSLATE_NOOP("Dialogs", "Aviso"),
    QT_TRANSLATE_NOOP("Dialogs", "Erro"),
    QT_TRANSLATE_NOOP("Dialogs", "Informação"),
    QT_TRANSLATE_NOOP("Dialogs", "Confirmação"),
};

// The order here decides which button comes first and becomes the default: Yes|No makes Yes the
// default, and Ok|Cancel makes Ok the default.
constexpr std::array<std::pair<Button, QMessageBox::StandardButton>, 4> buttonMap = {{
    {Yes, QMessageBox::Yes},
    {No, QMessageBox::No},
    {Ok, QMessageBox::Ok},
    {Cancel, QMessageBox::Cancel},
}};

QMessageBox::Icon iconOf(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QMessageBox::Warning;
    case MsgType::Error: return QMessageBox::Critical;
    case MsgType::Information: return QMessageBox::Information;
    case MsgType::Confirmation: return QMessageBox::Question;
    }
    // Reached only for a value outside the enumeration.
    return QMessageBox::NoIcon;
}

QMessageBox::Icon iconOf(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::None: return QMessageBox::NoIcon;
    case BoxIcon::Warning: return QMessageBox::Warning;
    case BoxIcon::Error: return QMessageBox::Critical;
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Qt::WindowFlags dialogWindowFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

namespace {

std::unique_ptr<QMessageBox> makeBox(const QString& text, const QString& title, QMessageBox::Icon icon, Buttons buttons)
{
    // Owned by the active window so the box stays in front of the screen that asked.
    // Messages written for the old platform break lines with carriage returns.
    QString shown = text;
    // Pairs are replaced before lone carriage returns, so "a\r\nb" becomes "a\nb" rather than two
    // line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto box = std::make_unique<QMessageBox>(icon, title, shown, QMessageBox::NoButton, QApplication::activeWindow(),
                                             dialogWindowFlags());
    // An empty set still offers Ok, so the box always has a button to close it.
    if (!buttons)
        buttons = Ok;
    bool first = true;
    for (const auto& [button, standard] : buttonMap) {
        if (!buttons.testFlag(button))
            continue;
        QPushButton* pushButton = box->addButton(standard);
        if (std::exchange(first, false))
            box->setDefaultButton(pushButton);
    }
    return box;
}

int run(QMessageBox& box)
{
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [button, standard] : buttonMap)
        if (standard == clicked)
            return button;
    // A button outside buttonMap, or no button at all, answers 0.
    return 0;
}

QtDialogs qtDialogs;
// install swaps this pointer, and a null argument points it back at qtDialogs.
Dialogs* currentService = &qtDialogs;

} // namespace

Dialogs& Dialogs::current()
{
    return *currentService;
}

Dialogs* Dialogs::install(Dialogs* service)
{
    return std::exchange(currentService, service ? service : &qtDialogs);
}

QString QtDialogs::title(MsgType type)
{
    // titles is indexed in the enumeration's order (Warning, Error, Information, Confirmation), so
    // the two must stay in step.
    return QCoreApplication::translate("Dialogs", titles.at(size_t(type)));
}

std::unique_ptr<QMessageBox> QtDialogs::build(const QString& text, MsgType type, Buttons buttons)
{
    return makeBox(text, title(type), iconOf(type), buttons);
}

int QtDialogs::messageDlg(const QString& text, MsgType type, Buttons buttons)
{
    // The temporary box lives until the end of the statement, so it is destroyed right after run
    // returns.
    return run(*build(text, type, buttons));
}

int QtDialogs::messageBox(const QString& text, const QString& title, BoxIcon icon, Buttons buttons)
{
    return run(*makeBox(text, title, iconOf(icon), buttons));
}

int QtDialogs::execModal(QDialog& form)
{
    return form.exec();
}

QString QtDialogs::saveFileName(const QString& title, const QString& filter)
{
    // Parented to the active window like the message boxes, with no start directory.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace korva::module

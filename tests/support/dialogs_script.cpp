/*
 * Stands in for the module's dialog service during a test. The constructor installs this object
 * and keeps whatever install returned. The expect calls queue Expectation records, and each dialog
 * call pops the front one through next(). next() records the dialog in shown_ and adds a non-fatal
 * gtest failure when the queue is empty or the front does not match. Matching compares only the
 * modal flag and the text; kind, buttons and callbacks are handled afterwards by each caller.
 * Save-file questions reuse the message path, with "save: " put before the title.
 */
#include "tests/support/dialogs_script.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace korva::test {

DialogScript::DialogScript() : previous_(korva::module::Dialogs::install(this)) {}

DialogScript::~DialogScript()
{
    // The service kept since construction goes back first, then leftovers are reported; verify
    // only adds failures and does not throw out of the destructor.
    korva::module::Dialogs::install(previous_);
    verify();
}

DialogScript& DialogScript::expectMessage(const QString& text, int answer)
{
    // With no kind or buttons queued, messageDlg and messageBox check only the text and return the
    // answer.
    expected_.push_back({false, text, answer, std::nullopt, std::nullopt, {}});
    return *this;
}

DialogScript& DialogScript::expectMessage(const QString& text, MsgType type, Buttons buttons, int answer)
{
    expected_.push_back({false, text, answer, type, buttons, {}});
    return *this;
}

DialogScript& DialogScript::expectModal(const QString& objectName, FormCallback callback)
{
    expected_.push_back({true, objectName, 0, std::nullopt, std::nullopt, std::move(callback)});
    return *this;
}

void DialogScript::verify()
{
    for (const Expectation& e : expected_)
        ADD_FAILURE() << "expected, never shown: " << describe(e.modal, e.text).toStdString();
    expected_.clear();
}

QString DialogScript::describe(bool modal, const QString& text)
{
    return (modal ? QStringLiteral("modal form ") : QStringLiteral("message ")) + QLatin1Char('"') + text
           + QLatin1Char('"');
}

std::optional<DialogScript::Expectation> DialogScript::next(bool modal, const QString& text)
{
    shown_ << describe(modal, text);
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected " << describe(modal, text).toStdString();
        return std::nullopt;
    }
    // A mismatch still consumes the front entry, so the dialogs after it are compared against the
    // entries that follow.
    Expectation e = std::move(expected_.front());
    expected_.pop_front();
    if (e.modal != modal || e.text != text) {
        ADD_FAILURE() << "expected " << describe(e.modal, e.text).toStdString() << "\n     shown "
                      << describe(modal, text).toStdString();
        return std::nullopt;
    }
    return e;
}

int DialogScript::messageDlg(const QString& text, MsgType type, Buttons buttons)
{
    auto e = next(false, text);
    // An unexpected or mismatched dialog answers 0.
    if (!e)
        return 0;
    if (e->type) {
        EXPECT_EQ(int(*e->type), int(type)) << "kind of dialog " << text.toStdString();
    }
    if (e->buttons) {
        EXPECT_EQ(int(*e->buttons), int(buttons)) << "buttons of dialog " << text.toStdString();
    }
    return e->answer;
}

int DialogScript::messageBox(const QString& text, const QString&, korva::module::BoxIcon, Buttons buttons)
{
    auto e = next(false, text);
    if (!e)
        return 0;
    if (e->buttons) {
        EXPECT_EQ(int(*e->buttons), int(buttons)) << "buttons of message box " << text.toStdString();
    }
    return e->answer;
}

QString DialogScript::saveFileName(const QString& title, const QString&)
{
    // A title "Report" is matched as the message text "save: Report", the same text expectSaveFile
    // queued; no match gives an empty path.
    auto e = next(false, QStringLiteral("save: ") + title);
    return e ? e->path : QString();
}

DialogScript& DialogScript::expectSaveFile(const QString& title, const QString& path)
{
    Expectation e;
    e.text = QStringLiteral("save: ") + title;
    e.path = path;
    expected_.push_back(std::move(e));
    return *this;
}

int DialogScript::execModal(QDialog& form)
{
    auto e = next(true, form.objectName());
    if (!e)
        return QDialog::Rejected;
    // The form is shown without exec so the callback runs right here; accept, reject or done hide
    // it again, which the visibility check relies on.
    form.setResult(0);
    form.show();
    if (e->callback)
        e->callback(form);
    // Whatever the callback left open closes as if by the window's button.
    if (form.isVisible())
        form.reject();
    // This is what the callback's accept or done set, or Rejected from the reject above.
    return form.result();
}

} // namespace korva::test

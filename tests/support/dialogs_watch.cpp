/*
 * While a DialogWatch lives it filters every application event. When a QMessageBox is shown, it
 * records the text, fails the test and queues a reject, so the box closes once its event loop
 * runs.
 */
#include "tests/support/dialogs_watch.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace korva::test {

DialogWatch::DialogWatch()
{
    qApp->installEventFilter(this);
}

DialogWatch::~DialogWatch()
{
    qApp->removeEventFilter(this);
}

bool DialogWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            seen_ << box->text();
            ADD_FAILURE() << "unexpected message box \"" << box->windowTitle().toStdString() << "\": "
                          << box->text().toStdString();
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korva::test

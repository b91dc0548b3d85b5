/*
 * Binds a combo box of fixed texts to one field through the shared FieldLink. Each change the link
 * signals reloads the current index from the field, and activating an entry writes its text to the
 * field at once, guarded, then reloads. The loading_ flag stops show() from re-entering itself and
 * stops chosen() from writing while the box is being set. Read-only blocks the popup, keys and
 * wheel, and losing focus runs the shared exit step.
 */
#include "framework/dbcombobox.h"

#include "framework/forms_readonly.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

namespace korva::framework {

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent)
{
    aparenciaDeDados(this);
    connect(&link_, &FieldLink::changed, this, [this] { show(); });
    connect(this, &QComboBox::activated, this, &DBComboBox::chosen);
}

DBComboBox::DBComboBox(const QStringList& items, DataSource* source, const QString& field, QWidget* parent)
    : DBComboBox(parent)
{
    loading_ = true;
    addItems(items);
    loading_ = false;
    setDataSource(source);
    setDataField(field);
    show();
}

void DBComboBox::show()
{
    if (loading_)
        return;
    loading_ = true;
    const QVariant value = link_.value();
    const QString text = value.isNull() ? QString() : value.toString();
    int index = text.isEmpty() ? -1 : findText(text);
    // A value not in the list (an old format) is still shown as stored.
    if (index < 0 && !text.isEmpty()) {
        // A stored "X" that is not in the list is appended and selected; the next findText then
        // finds it, so it is added once.
        addItem(text);
        index = count() - 1;
    }
    setCurrentIndex(index);
    loading_ = false;
}

void DBComboBox::chosen(int index)
{
    if (!readOnly_ && index >= 0 && !loading_) {
        const QString text = itemText(index);
        guarded([&] { link_.setValue(text); });
    }
    // Runs even when the write was refused or threw, so the box goes back to what the field holds.
    show();
}

void DBComboBox::showPopup()
{
    if (!readOnly_)
        QComboBox::showPopup();
}

void DBComboBox::keyPressEvent(QKeyEvent* event)
{
    if (readOnly_) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::wheelEvent(QWheelEvent* event)
{
    if (readOnly_) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void DBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    leave(event->reason());
}

} // namespace korva::framework

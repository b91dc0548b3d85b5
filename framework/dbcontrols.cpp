/*
 * Implements the data-aware controls. Each widget owns a FieldLink that follows one field of a
 * DataSource's dataset and emits changed() when the record moves, the data resets, the state
 * changes or the current row is rewritten. The text controls (DBEdit, DBMemo, DBDateEdit) put the
 * dataset into edit mode on the first keystroke, keep the typed text pending and write it only in
 * commitPending(), which leave() calls when focus goes away. The check box, radio group and combo
 * boxes write at once. Writes run through guarded(), so a thrown error is handled by
 * module::guardSlot instead of escaping a slot.
 */
#include "framework/dbcontrols.h"

#include "framework/forms_readonly.h"
#include "module/errors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korva::framework {

namespace {

// True only for the built-in integer and floating types; a numeric string such as "1" is not
// numeric here.
bool numeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Both an invalid QVariant and a typed null count as null.
bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

bool sameFieldValue(const QVariant& a, const QVariant& b)
{
    // Null equals only null: (null, null) is true, while (null, 0) and (null, "") are false.
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    // Example: 1.0 and "1" have one numeric side and both convert, so they compare as 1 == 1. With
    // "1,0" the conversion fails and the values fall through to a text comparison, where they
    // differ.
    if (numeric(a) || numeric(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return a.toString() == b.toString();
}

QVariant fieldValue(const QVariant& value, db::FieldType type)
{
    // Null stays null for every type, so writing an empty value clears the field.
    if (isNull(value))
        return {};
    switch (type) {
    case db::FieldType::Float: {
        bool ok = false;
        // A string is parsed with the default QLocale, so the user's decimal separator is
        // accepted. When parsing fails, the value passes through unchanged for the field to take
        // or refuse.
        const double d = value.typeId() == QMetaType::QString ? QLocale().toDouble(value.toString(), &ok)
                                                              : value.toDouble(&ok);
        return ok ? QVariant(d) : value;
    }
    case db::FieldType::String:
        return value.toString();
    case db::FieldType::Date:
        return value.toDate();
    case db::FieldType::DateTime:
        // A plain date written to a date-time field becomes the start of that day.
        return value.typeId() == QMetaType::QDate ? QVariant(value.toDate().startOfDay()) : value;
    case db::FieldType::Boolean:
        return value.toBool();
    default:
        return value;
    }
}

// --- FieldLink ----------------------------------------------------------------

FieldLink::FieldLink(QObject* parent) : QObject(parent) {}

void FieldLink::setDataSource(DataSource* source)
{
    // The same source needs no rewiring, and no changed() is emitted.
    if (source == source_)
        return;
    // Old connections go first so a previous source stops driving this link.
    for (auto& c : connections_)
        disconnect(c);
    source_ = source;
    if (source) {
        connections_[0] = connect(source, &DataSource::currentChanged, this, [this] { emit changed(true); });
        connections_[1] = connect(source, &DataSource::dataReset, this, [this] { emit changed(true); });
        // Entering edit mode is not a reload, so the typed text stays pending. Leaving it, by post
        // or cancel, is a reload.
        connections_[2] = connect(source, &DataSource::stateChanged, this, [this] { emit changed(!editing()); });
        connections_[3] = connect(source, &DataSource::rowChanged, this, [this](int row) {
            // Only a rewrite of the current row concerns the control; changes to other rows are
            // ignored.
            if (db::Dataset* ds = dataset(); ds && row == ds->currentRow())
                emit changed(false);
        });
    }
    // Emitted even for a null source, so the control empties itself.
    emit changed(true);
}

void FieldLink::setFieldName(const QString& name)
{
    fieldName_ = name;
    emit changed(true);
}

db::Dataset* FieldLink::dataset() const
{
    return source_ ? source_->dataSet() : nullptr;
}

int FieldLink::fieldIndex() const
{
    const db::Dataset* ds = dataset();
    // A closed dataset or an empty name gives -1, even if the name exists.
    if (!ds || !ds->active() || fieldName_.isEmpty())
        return -1;
    return ds->fieldIndex(fieldName_);
}

db::FieldType FieldLink::fieldType() const
{
    const int index = fieldIndex();
    // Falls back to String when the field cannot be reached.
    return index < 0 ? db::FieldType::String : dataset()->fieldType(index);
}

QVariant FieldLink::value() const
{
    const int index = fieldIndex();
    // An empty dataset has no current row (-1), which gives null.
    if (index < 0 || dataset()->currentRow() < 0)
        return {};
    return dataset()->value(dataset()->currentRow(), index);
}

bool FieldLink::editing() const
{
    const db::Dataset* ds = dataset();
    return ds && (ds->state() == db::DatasetState::Edit || ds->state() == db::DatasetState::Insert);
}

bool FieldLink::edit()
{
    if (fieldIndex() < 0)
        return false;
    // Only a browsing dataset is sent to edit(). One already in Edit or Insert keeps its state, so
    // every write can call this.
    if (!editing())
        dataset()->edit();
    return true;
}

void FieldLink::setValue(const QVariant& value)
{
    if (!edit())
        return;
    const int index = fieldIndex();
    // The value is converted to the field's type by fieldValue before it is stored.
    dataset()->field(index).setValue(fieldValue(value, dataset()->fieldType(index)));
}

void FieldLink::setText(const QString& text)
{
    if (!edit())
        return;
    // The field parses the text itself through setAsString.
    dataset()->field(fieldIndex()).setAsString(text);
}

// --- DataAwareControl -----------------------------------------------------

void DataAwareControl::leave(Qt::FocusReason reason)
{
    // Focus taken by a popup (the calendar, a combo list) or by another window commits nothing and
    // does not run onExit.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    module::guardSlot([this] {
        commitPending();
        if (onExit) {
            // The handler is copied so it can reassign onExit while it runs without destroying the
            // function being executed.
            const auto handler = onExit; // the handler may replace itself
            handler(widget());
        }
    });
}

bool DataAwareControl::guarded(const std::function<void()>& write)
{
    bool done = false;
    // done becomes true only when write returns normally. If it throws, guardSlot takes the error
    // and done stays false.
    module::guardSlot([&] {
        write();
        done = true;
    });
    return done;
}

// --- DBEdit -----------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    aparenciaDeDados(this);
    connect(&link_, &FieldLink::changed, this, &DBEdit::show);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::typed);
}

DBEdit::DBEdit(DataSource* source, const QString& field, QWidget* parent) : DBEdit(parent)
{
    setDataSource(source);
    setDataField(field);
}

void DBEdit::show(bool reload)
{
    // With no reload, a pending text whose field value still equals shown_ is kept, because
    // another field changed. If this field itself changed, the new value replaces the typing.
    const QVariant value = link_.value();
    // Another field of the record changed: what is being typed here stays.
    if (!reload && pending_ && sameFieldValue(value, shown_))
        return;
    pending_ = false;
    shown_ = value;
    // An unreachable field shows empty text.
    setText(link_.active() ? db::displayText(value, link_.fieldType()) : QString());
}

void DBEdit::typed(const QString& text)
{
    // Upper case is applied as the user types; the cursor is restored because setText moves it to
    // the end.
    if (charCase_ == CharCase::Upper && text != text.toUpper()) {
        const int position = cursorPosition();
        setText(text.toUpper());
        setCursorPosition(position);
    }
    // Only the first edit since the last show or commit does the edit-mode work. Later keys only
    // change the text.
    if (pending_)
        return;
    const QString typedText = this->text();
    const int position = cursorPosition();
    // Set before edit(): entering edit emits changed(false), and show() then keeps the text
    // because pending_ is true and the value is unchanged.
    pending_ = true;
    // The first key puts the record into edit mode; refused, the text goes back.
    if (!guarded([this] { if (!link_.edit()) throw module::SilentAbort(); })) {
        show(true);
        return;
    }
    // Editing an empty dataset inserts a record, which shows afresh.
    if (this->text() != typedText) {
        // Inserting reloaded the control through currentChanged, clearing the text and pending_,
        // so both are put back.
        setText(typedText);
        setCursorPosition(position);
    }
    pending_ = true;
    // shown_ becomes the value of the record now being edited, the base for the comparison in
    // show().
    shown_ = link_.value();
}

void DBEdit::commitPending()
{
    if (!pending_)
        return;
    // If the dataset left edit mode in the meantime, the typed text is dropped and the field's
    // value shown.
    if (!link_.editing()) {
        show(true);
        return;
    }
    // pending_ is cleared only after setText returns. If it throws, the text stays pending and a
    // later exit tries again.
    link_.setText(text());
    pending_ = false;
    show(true);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    leave(event->reason());
}

// --- DBMemo -------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    aparenciaDeDados(this);
    connect(&link_, &FieldLink::changed, this, &DBMemo::show);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::typed);
}

DBMemo::DBMemo(DataSource* source, const QString& field, QWidget* parent) : DBMemo(parent)
{
    setDataSource(source);
    setDataField(field);
}

void DBMemo::show(bool reload)
{
    const QVariant value = link_.value();
    if (!reload && pending_ && sameFieldValue(value, shown_))
        return;
    pending_ = false;
    shown_ = value;
    // loading_ keeps the textChanged that setPlainText emits from reaching typed() as if the user
    // had typed.
    loading_ = true;
    setPlainText(link_.active() ? value.toString() : QString());
    loading_ = false;
}

void DBMemo::typed()
{
    if (loading_ || pending_)
        return;
    const QString typedText = toPlainText();
    pending_ = true;
    if (!guarded([this] { if (!link_.edit()) throw module::SilentAbort(); })) {
        show(true);
        return;
    }
    if (toPlainText() != typedText) {
        loading_ = true;
        setPlainText(typedText);
        moveCursor(QTextCursor::End);
        loading_ = false;
    }
    pending_ = true;
    shown_ = link_.value();
}

void DBMemo::commitPending()
{
    if (!pending_)
        return;
    if (!link_.editing()) {
        show(true);
        return;
    }
    link_.setText(toPlainText());
    pending_ = false;
    // Unlike DBEdit, the memo keeps its text as typed; only shown_ is refreshed.
    shown_ = link_.value();
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    leave(event->reason());
}

// --- DBCheckBox -------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent)
{
    aparenciaDeDados(this);
    connect(&link_, &FieldLink::changed, this, [this] { show(); });
}

DBCheckBox::DBCheckBox(const QString& caption, DataSource* source, const QString& field, QWidget* parent)
    : DBCheckBox(parent)
{
    setText(caption);
    setDataSource(source);
    setDataField(field);
}

void DBCheckBox::show()
{
    // Example: valueChecked "S" and field "s" fail the case-sensitive text comparison, but the
    // case-insensitive fallback matches, so the box is checked. The fallback needs both sides to
    // be strings.
    const QVariant value = link_.value();
    // The old check box compared texts without regard to case ("s" is "S").
    const bool checked = sameFieldValue(value, valueChecked_)
        || (value.typeId() == QMetaType::QString && valueChecked_.typeId() == QMetaType::QString
            && value.toString().compare(valueChecked_.toString(), Qt::CaseInsensitive) == 0);
    setChecked(checked);
}

void DBCheckBox::nextCheckState()
{
    // Qt's own toggle is replaced: the box writes the opposite value and show() sets the check
    // from the field. When read-only or unbound, show() only restores the current state.
    if (!readOnly_ && link_.active()) {
        const QVariant target = isChecked() ? valueUnchecked_ : valueChecked_;
        guarded([&] { link_.setValue(target); });
    }
    show();
}

void DBCheckBox::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    leave(event->reason());
}

// --- DBDateEdit ---------------------------------------------------------------

DBDateEdit::DBDateEdit(QWidget* parent) : DateEdit(parent)
{
    connect(&link_, &FieldLink::changed, this, &DBDateEdit::show);
    connect(this, &QLineEdit::textEdited, this, &DBDateEdit::typed);
}

DBDateEdit::DBDateEdit(DataSource* source, const QString& field, QWidget* parent) : DBDateEdit(parent)
{
    setDataSource(source);
    setDataField(field);
}

void DBDateEdit::show(bool reload)
{
    const QVariant value = link_.value();
    if (!reload && pending_ && sameFieldValue(value, shown_))
        return;
    pending_ = false;
    shown_ = value;
    QDate date;
    // A date-time field shows only its date part; null or an unreachable field shows empty text.
    if (link_.active() && !isNull(value))
        date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void DBDateEdit::typed()
{
    if (pending_)
        return;
    const QString typedText = text();
    pending_ = true;
    if (!guarded([this] { if (!link_.edit()) throw module::SilentAbort(); })) {
        show(true);
        return;
    }
    // An insert triggered by edit() can reload and clear the text, so the typed text is put back.
    if (text() != typedText)
        setText(typedText);
    pending_ = true;
    shown_ = link_.value();
}

void DBDateEdit::commitPending()
{
    if (!pending_)
        return;
    if (!link_.editing()) {
        show(true);
        return;
    }
    // Removing the mask's slashes and trimming separates a mask with nothing typed, which writes
    // null, from partial input that must parse.
    const QString digits = QString(displayText()).remove(QLatin1Char('/')).trimmed();
    QVariant value;
    if (!digits.isEmpty()) {
        const QDate typed = date();
        // The throw leaves commitPending with pending_ still true; through leave() it is reported
        // and the text stays.
        if (!typed.isValid())
            throw db::DatasetError("'" + displayText().toStdString() + "' não é uma data válida");
        // A string field gets dd/MM/yyyy text and other fields the QDate, which fieldValue turns
        // into the start of the day for DateTime.
        value = link_.fieldType() == db::FieldType::String ? QVariant(typed.toString(QStringLiteral("dd/MM/yyyy")))
                                                            : QVariant(typed);
    }
    link_.setValue(value);
    pending_ = false;
    show(true);
}

bool DBDateEdit::calendarAvailable() const
{
    return !isReadOnly() && link_.active();
}

void DBDateEdit::picked(const QDate& date)
{
    // The picked day becomes pending text through typed(), just as if it had been typed, and
    // reaches the field on exit.
    calendarPopup()->hide();
    setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    typed();
    setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::focusOutEvent(QFocusEvent* event)
{
    DateEdit::focusOutEvent(event);
    leave(event->reason());
}

// --- DBRadioGroup -------------------------------------------------------------

DBRadioGroup::DBRadioGroup(QWidget* parent) : QGroupBox(parent), buttons_(new QButtonGroup(this))
{
    aparenciaDeDados(this);
    // The group owns the layout; setItems adds the buttons through layout().
    new QVBoxLayout(this);
    connect(buttons_, &QButtonGroup::idClicked, this, &DBRadioGroup::clicked);
    connect(&link_, &FieldLink::changed, this, [this] { show(); });
}

DBRadioGroup::DBRadioGroup(const QString& caption, DataSource* source, const QString& field, QWidget* parent)
    : DBRadioGroup(parent)
{
    setTitle(caption);
    setDataSource(source);
    setDataField(field);
}

void DBRadioGroup::setItems(const QStringList& captions, const QVariantList& values)
{
    // Old buttons leave the group before they are deleted.
    for (QAbstractButton* b : buttons_->buttons()) {
        buttons_->removeButton(b);
        delete b;
    }
    items_ = captions;
    values_ = values;
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], this);
        // The group watches each button, so focus leaving a button reaches eventFilter.
        radio->installEventFilter(this);
        // Each button's id is its index, so checkedId() is the item index, or -1 when none is
        // checked.
        buttons_->addButton(radio, i);
        layout()->addWidget(radio);
        // The layout would show it only from the event loop when the group is
        // already on screen.
        radio->setVisible(true);
    }
    show();
}

QVariant DBRadioGroup::valueOf(int index) const
{
    // Example: captions {A, B, C} with values {1, 2} give index 0 → 1 and index 2 → "C".
    return index < values_.size() ? values_[index] : QVariant(items_.value(index));
}

QAbstractButton* DBRadioGroup::button(int index) const
{
    return buttons_->button(index);
}

int DBRadioGroup::itemIndex() const
{
    return buttons_->checkedId();
}

void DBRadioGroup::setItemIndex(int index)
{
    // Unchecking all buttons needs exclusivity off for a moment; any index without a button, -1
    // included, clears the group.
    if (QAbstractButton* b = buttons_->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its last button.
    buttons_->setExclusive(false);
    for (QAbstractButton* b : buttons_->buttons())
        b->setChecked(false);
    buttons_->setExclusive(true);
}

void DBRadioGroup::show()
{
    const QVariant value = link_.value();
    int found = -1;
    // The first match wins; a null value matches no item, so none is checked.
    for (int i = 0; i < items_.size() && found < 0; ++i)
        if (!isNull(value) && sameFieldValue(value, valueOf(i)))
            found = i;
    setItemIndex(found);
}

void DBRadioGroup::clicked(int index)
{
    // A read-only or unbound group skips the write. show() then checks the button from the field,
    // so a refused write restores the old choice.
    const bool written = !readOnly_ && link_.active() && guarded([&] { link_.setValue(valueOf(index)); });
    show();
    // itemClicked fires only when the write went through and the field now selects the clicked
    // item.
    if (written && itemIndex() == index)
        emit itemClicked(index);
}

bool DBRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Moving between the buttons of the group is not leaving it.
        QWidget* next = QApplication::focusWidget();
        // Focus going nowhere, or outside the group, is an exit.
        if (!next || (next != this && !isAncestorOf(next)))
            leave(static_cast<QFocusEvent*>(event)->reason());
    }
    return QGroupBox::eventFilter(watched, event);
}

void DBRadioGroup::focusOutEvent(QFocusEvent* event)
{
    QGroupBox::focusOutEvent(event);
    QWidget* next = QApplication::focusWidget();
    // Focus passing from the group to one of its own buttons is not an exit.
    if (!next || !isAncestorOf(next))
        leave(event->reason());
}

// --- DBLookupComboBox -----------------------------------------------------

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    aparenciaDeDados(this);
    connect(&link_, &FieldLink::changed, this, [this] { show(); });
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::chosen);
}

void DBLookupComboBox::setListSource(DataSource* source)
{
    for (auto& c : listConnections_)
        disconnect(c);
    listSource_ = source;
    if (source) {
        listConnections_[0] = connect(source, &DataSource::dataReset, this, &DBLookupComboBox::rebuild);
        listConnections_[1] = connect(source, &DataSource::rowChanged, this, &DBLookupComboBox::rebuild);
        listConnections_[2] = connect(source, &DataSource::rowRemoved, this, &DBLookupComboBox::rebuild);
        // The list's current row matters only when unbound, because only then does the box show
        // that row.
        listConnections_[3] = connect(source, &DataSource::currentChanged, this, [this] {
            if (!bound())
                show();
        });
    }
    rebuild();
}

void DBLookupComboBox::setKeyField(const QString& name)
{
    keyField_ = name;
    rebuild();
}

void DBLookupComboBox::setListField(const QString& name)
{
    listField_ = name;
    rebuild();
}

void DBLookupComboBox::rebuild()
{
    // loading_ keeps show() out of clear() and addItem(); it runs once at the end.
    loading_ = true;
    clear();
    const db::Dataset* ds = listSource_ ? listSource_->dataSet() : nullptr;
    const int key = ds && ds->active() ? ds->fieldIndex(keyField_) : -1;
    const int shown = ds && ds->active() ? ds->fieldIndex(listField_) : -1;
    if (key >= 0 && shown >= 0) {
        const db::FieldType type = ds->fieldType(shown);
        // Item i is row i, with the list field's text as its label and the key as its data;
        // unbound mode relies on this order.
        for (int row = 0; row < ds->recordCount(); ++row)
            addItem(db::displayText(ds->value(row, shown), type), ds->value(row, key));
    }
    loading_ = false;
    show();
}

void DBLookupComboBox::show()
{
    if (loading_)
        return;
    int index = -1;
    if (bound()) {
        const QVariant value = link_.value();
        // Selects the item whose key equals the field's value; null matches none.
        for (int i = 0; i < count() && index < 0 && !isNull(value); ++i)
            if (sameFieldValue(itemData(i), value))
                index = i;
    } else if (listSource_ && listSource_->dataSet()) {
        // Unbound, the index is the list dataset's current row.
        index = listSource_->dataSet()->currentRow();
    }
    // A row of -1 or one beyond the items gives no selection.
    setCurrentIndex(index < count() ? index : -1);
}

QVariant DBLookupComboBox::keyValue() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

void DBLookupComboBox::chosen(int index)
{
    if (!readOnly_ && index >= 0) {
        if (bound()) {
            const QVariant key = itemData(index);
            guarded([&] { link_.setValue(key); });
        } else if (listSource_ && listSource_->dataSet()) {
            // setRecNo takes index + 1, so item 0 moves to record 1.
            guarded([&] { listSource_->dataSet()->setRecNo(index + 1); });
        }
    }
    show();
}

void DBLookupComboBox::showPopup()
{
    if (!readOnly_)
        QComboBox::showPopup();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (readOnly_) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (readOnly_) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void DBLookupComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    leave(event->reason());
}

} // namespace korva::framework

#pragma once

#include "db/dataset.h"
#include "framework/dataaware.h"
#include "framework/dateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class QButtonGroup;
class QCalendarWidget;
class QFrame;

namespace korva::framework {

// The tie between one control and one field of a data source's dataset:
// what the control shows, and the way back when the user changes it. A
// control that cannot reach its field (no source, dataset closed, no such
// field) shows nothing and takes no input.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return fieldName_; }

    db::Dataset* dataset() const;
    // The field's position in the dataset, -1 when it cannot be reached.
    int fieldIndex() const;
    bool active() const { return fieldIndex() >= 0; }
    db::FieldType fieldType() const;
    // The current record's value; null without a record.
    QVariant value() const;
    bool editing() const;

    // Puts a browsing dataset into edit mode, as typing into a bound control
    // did; false when there is no field to edit. Throws what Edit throws.
    bool edit();
    // edit() and then the value or text (parsed as Field::setAsString does).
    void setValue(const QVariant& value);
    void setText(const QString& text);

signals:
    // Something the control shows may have changed. `reload` is true when
    // the record moved, the dataset was reset or left edit mode: then typed
    // text that was not written yet no longer belongs to anything.
    void changed(bool reload);

private:
    QPointer<DataSource> source_;
    QString fieldName_;
    QMetaObject::Connection connections_[4];
};

// What the data-aware controls share: the link, read-only state and the
// exit protocol. Focus taken by a popup or another window is not an exit.
class DataAwareControl : public DataAwareEdit {
public:
    void setDataSource(DataSource* source) { link_.setDataSource(source); }
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    const QString& dataField() const { return link_.fieldName(); }
    const FieldLink& link() const { return link_; }

protected:
    // Commits what is pending and runs onExit once, guarded: a failure goes
    // to the error handler and leaves the text pending, without onExit.
    void leave(Qt::FocusReason reason);
    // Runs `write` guarded; false (and the error reported) when it threw.
    static bool guarded(const std::function<void()>& write);
    FieldLink link_;
};

// Values compared as the field holds them: numbers by value, the rest as
// text; null equals only null.
bool sameFieldValue(const QVariant& a, const QVariant& b);

// A value as a field of the given type stores it ("1" for a number field
// becomes 1.0).
QVariant fieldValue(const QVariant& value, db::FieldType type);

enum class CharCase { Normal, Upper };

class DBEdit : public QLineEdit, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    DBEdit(DataSource* source, const QString& field, QWidget* parent = nullptr);

    void setCharCase(CharCase charCase) { charCase_ = charCase; }
    CharCase charCase() const { return charCase_; }
    bool isPending() const { return pending_; }

    void commitPending() override;
    QWidget* widget() override { return this; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void show(bool reload);
    void typed(const QString& text);

    CharCase charCase_ = CharCase::Normal;
    bool pending_ = false;
    QVariant shown_;
};

class DBMemo : public QPlainTextEdit, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    DBMemo(DataSource* source, const QString& field, QWidget* parent = nullptr);

    bool isPending() const { return pending_; }
    void commitPending() override;
    QWidget* widget() override { return this; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void show(bool reload);
    void typed();

    bool pending_ = false;
    bool loading_ = false;
    QVariant shown_;
};

// Checked when the field holds valueChecked; null and anything else show
// unchecked. A click writes valueChecked or valueUnchecked at once.
class DBCheckBox : public QCheckBox, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    DBCheckBox(const QString& caption, DataSource* source, const QString& field, QWidget* parent = nullptr);

    void setValueChecked(const QVariant& value) { valueChecked_ = value; show(); }
    void setValueUnchecked(const QVariant& value) { valueUnchecked_ = value; show(); }
    const QVariant& valueChecked() const { return valueChecked_; }
    const QVariant& valueUnchecked() const { return valueUnchecked_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }

    void commitPending() override {}
    QWidget* widget() override { return this; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void nextCheckState() override;

private:
    void show();

    QVariant valueChecked_ = 1.0;
    QVariant valueUnchecked_ = 0.0;
    bool readOnly_ = false;
};

// An empty date is a real state here (no closing date yet), which QDateEdit
// cannot show: a masked line with a calendar. Text reaches the field on exit
// or commitPending(); an empty mask writes null, a text that is no date is
// refused with "'<text>' não é uma data válida".
class DBDateEdit : public DateEdit, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    DBDateEdit(DataSource* source, const QString& field, QWidget* parent = nullptr);

    bool isPending() const { return pending_; }

    void commitPending() override;
    QWidget* widget() override { return this; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    // Only while the field can be edited; picking a day types it.
    bool calendarAvailable() const override;
    void picked(const QDate& date) override;

private:
    void show(bool reload);
    void typed();

    bool pending_ = false;
    QVariant shown_;
};

// Radio buttons for the items; the field holds the value of the checked one
// (the caption itself when no values are given). Null or an unknown value
// checks none. A click writes at once.
class DBRadioGroup : public QGroupBox, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    DBRadioGroup(const QString& caption, DataSource* source, const QString& field, QWidget* parent = nullptr);

    void setItems(const QStringList& captions, const QVariantList& values = {});
    const QStringList& items() const { return items_; }
    const QVariantList& values() const { return values_; }
    int itemIndex() const;
    // Checks an item without writing to the field (-1: none).
    void setItemIndex(int index);
    QAbstractButton* button(int index) const;
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }

    void commitPending() override {}
    QWidget* widget() override { return this; }

signals:
    // The user checked an item (after the field got its value).
    void itemClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void show();
    void clicked(int index);
    QVariant valueOf(int index) const;

    QStringList items_;
    QVariantList values_;
    QButtonGroup* buttons_;
    bool readOnly_ = false;
};

// A list of the rows of a second data source: shows listField, stores
// keyField in the bound field at once. Without a bound field it moves the
// list's own dataset instead, as the line bar of the scheduling screen does.
class DBLookupComboBox : public QComboBox, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setListSource(DataSource* source);
    DataSource* listSource() const { return listSource_; }
    void setKeyField(const QString& name);
    void setListField(const QString& name);
    const QString& keyField() const { return keyField_; }
    const QString& listField() const { return listField_; }
    // The key of the chosen row; null when none.
    QVariant keyValue() const;
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }

    void commitPending() override {}
    QWidget* widget() override { return this; }
    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool bound() const { return !link_.fieldName().isEmpty() && link_.dataSource(); }
    void rebuild();
    void show();
    void chosen(int index);

    QPointer<DataSource> listSource_;
    QString keyField_, listField_;
    bool readOnly_ = false;
    bool loading_ = false;
    QMetaObject::Connection listConnections_[4];
};

} // namespace korva::framework

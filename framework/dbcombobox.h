#pragma once

#include "framework/dbcontrols.h"

#include <QComboBox>

namespace korva::framework {

// A fixed list of texts for a text field: shows the field's value (typed by
// hand before, it shows as it is), and choosing an entry writes its text at
// once.
class DBComboBox : public QComboBox, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    DBComboBox(const QStringList& items, DataSource* source, const QString& field, QWidget* parent = nullptr);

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
    void show();
    void chosen(int index);

    bool readOnly_ = false;
    bool loading_ = false;
};

} // namespace korva::framework

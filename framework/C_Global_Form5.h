#pragma once

#include "framework/forms_toolbar.h"

#include <QDialog>

class QVBoxLayout;

// Root of the single forms: the white toolbar panel on top and the caption
// placeholder. A descendant puts its buttons into ToolBar1 (criaBotao, with
// a "Tag" for their order) and its controls into clientArea(), and sets its
// own caption.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Bevel_Panel;

    // Everything below the toolbar; it has no layout of its own.
    QWidget* clientArea() const { return clientArea_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The base forms' own texts in the current language.
    virtual void retranslate();

private:
    QWidget* clientArea_;
    QString placeholder_;
};

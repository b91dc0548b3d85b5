#pragma once

#include "framework/C_Global_Form5.h"

class QAction;
class QKeyEvent;
class QMenu;
class QToolButton;

// Dialogs and auxiliary screens: the toolbar with B_Sair, Esc to close,
// Enter to move to the next control. A descendant adds its buttons with
// tags below B_Sair's (give B_Sair the last tag) and its controls into
// clientArea().
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Sair1;

public slots:
    virtual void B_SairClick();
    void Sair1Click();

protected:
    virtual void FormCreate();
    virtual void FormShow();
    void FormDestroy();
    // Key preview; true when the key is swallowed.
    virtual bool FormKeyPress(QKeyEvent& key);

    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void retranslate() override;
};

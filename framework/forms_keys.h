#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QMenu;
class QWidget;

namespace korva::framework {

// Gives a form the first look at the keys typed in any of its controls, as
// the enterprise system's forms had (key preview). The handler sees each
// key press once, sent to the focused control, before the control itself;
// it returns true to swallow the key. Keys bound to the pop-up menu of a
// grid go to that menu first, before the form's own shortcuts.
class PreviewTeclas : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent&)>;
    PreviewTeclas(QWidget* form, Handler aoTeclar);
    ~PreviewTeclas() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    Handler aoTeclar_;
};

// Enter or Return without Alt, Ctrl or Shift.
bool ehEnter(const QKeyEvent& tecla);

// Who keeps the Enter key instead of moving on to the next control.
enum class MantemEnter {
    GradeMemoOuVisao, // single forms: data grids, memos and other item views
    SoGrade,          // list screens: data grids only
    GradeOuMemo,      // record screens: data grids and memos
};

// Enter in a form: a control that keeps the key gets it (a data grid moves
// to its next column by itself, from the last back to the first); elsewhere
// the focus goes to the next control (proximoControle) and the key is
// swallowed. True when swallowed.
bool trataEnter(QKeyEvent& tecla, MantemEnter regra, const std::function<void()>& proximoControle);

// The data grid a widget is or lies in (a cell editor), inside its window.
QAbstractItemView* gradeDeDados(QWidget* widget);

// The grid shows the menu on a right click, and the menu's shortcuts work
// while the grid or an editor inside it has the focus.
void associaMenuGrade(QAbstractItemView* grade, QMenu* menu);

} // namespace korva::framework

#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QMenu;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QToolButton;

namespace korva::report {

class Report;

// The preview window: the pages of a report, zoom, page navigation, print
// and save as PDF. Modal windows (this one, the print and the file dialogs,
// error messages) run through the runner, so that the module can route them
// through its dialogs service and tests can look at them without blocking.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    using Runner = std::function<int(QDialog&)>;
    // runner empty: QDialog::exec.
    explicit TF_Preview(QWidget* parent = nullptr, Runner runner = {});
    ~TF_Preview() override;

    // Produces the report afresh, shows it maximised from its first page and
    // runs the window; returns the runner's result. Errors while producing
    // the report propagate to the caller.
    int Execute(Report& report);

    // Failures of printing or saving; by default a message box through the runner.
    void setErrorHandler(std::function<void(const QString&)> handler) { onError_ = std::move(handler); }

    int currentPage() const;
    int pageCount() const;
    void goToPage(int page);

    // The report has been produced since the window was shown.
    bool Executed = false;

    // Handlers, named as the buttons and boxes they serve.
    void B_SairClick();
    void B_ImprimeClick();
    void B_SalvaPDFClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void ZoomChange(int index);
    void NumEdit1Exit();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildToolbar();
    void buildMenu();
    void produce();
    void previewChanged();
    bool pageBoxKey(int key, Qt::KeyboardModifiers modifiers);
    void pageUp();
    void pageDown();
    QRectF pageRect(int page) const;
    QRectF visibleRect() const;
    void scrollBy(double sceneDy);
    void guarded(const std::function<void()>& action);

    Runner runner_;
    std::function<void(const QString&)> onError_;
    Report* report_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* viewer_;
    QPushButton *sair_, *imprime_, *salvaPdf_;
    QToolButton *first_, *previous_, *next_, *last_;
    QLineEdit* pageBox_;
    QComboBox* zoom_;
    QLabel* status_;
    QMenu* popup_;
};

} // namespace korva::report

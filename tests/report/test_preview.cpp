// The preview window driven as a planner would: it opens maximised on page
// 1, the page box takes a number and Enter, the buttons go first and last,
// printing and saving run their dialogs through the runner.
#include "framework/U_Preview.h"
#include "tests/report/reportfixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace korva::report;
using korva::test::pdfInfo;
using korva::test::pdfText;

namespace {

// Three pages of 50 numbered lines under a header and a page-number footer.
void buildReport(Report& r)
{
    auto table = std::make_shared<TablePipeline>();
    table->setFields({"N"});
    for (int i = 1; i <= 140; ++i)
        table->addRow({i});
    r.setPipeline(table).setTitle(QStringLiteral("Programação Produção"));
    r.pageHeader().height(12).label(QStringLiteral("Programação Produção"), {0, 2, 0, 8}).alignToBand(Qt::AlignRight).size(14);
    r.pageHeader().image({0, 1, 20, 10}).setImageData(korva::test::logoPng());
    r.detail().height(5).field(QStringLiteral("N"), {0, 0, 50, 5}).format(QStringLiteral("'Linha '000"));
    r.pageFooter().height(6).system(SystemVariable::PageNofM, {0, 0, 0, 6}).alignToBand(Qt::AlignRight);
}

class PreviewTest : public korva::test::ReportFiles {
protected:
    // Finds a child widget by its objectName, the names the preview gives its controls.
    template <class T> T* child(QWidget& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }

    // selectAll makes the typed number replace the current page instead of being appended to it.
    // Return applies it.
    void typePage(TF_Preview& preview, const QString& page)
    {
        auto* box = child<QLineEdit>(preview, "NumEdit1");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, page);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST_F(PreviewTest, OpensMaximisedOnPageOneAndNavigatesByBoxAndButtons)
{
    Report r;
    buildReport(r);
    bool ran = false;
    // The runner stands in for the dialog's modal loop. Execute hands it the window and returns
    // what the runner returns, so the whole interaction happens inside this lambda.
    TF_Preview preview(nullptr, [&](QDialog& dialog) {
        ran = true;
        EXPECT_EQ(&dialog, &preview);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.objectName(), QStringLiteral("F_Preview"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
        // 140 rows give three pages.
        EXPECT_EQ(preview.pageCount(), 3);
        EXPECT_EQ(preview.currentPage(), 1);
        EXPECT_EQ(child<QLineEdit>(preview, "NumEdit1")->text(), QStringLiteral("1"));
        EXPECT_EQ(child<QComboBox>(preview, "ComboZoom")->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(child<QLabel>(preview, "L_Status")->text(), QStringLiteral("Página 1 de 3"));

        typePage(preview, QStringLiteral("3"));
        EXPECT_EQ(preview.currentPage(), 3);
        EXPECT_EQ(child<QLineEdit>(preview, "NumEdit1")->text(), QStringLiteral("3"));
        // Going by their tooltips, SpeedButton3 to SpeedButton6 are first, previous, next and last
        // page.
        child<QToolButton>(preview, "SpeedButton3")->click();
        EXPECT_EQ(preview.currentPage(), 1);
        EXPECT_EQ(child<QLineEdit>(preview, "NumEdit1")->text(), QStringLiteral("1"));
        child<QToolButton>(preview, "SpeedButton5")->click();
        EXPECT_EQ(preview.currentPage(), 2);
        child<QToolButton>(preview, "SpeedButton6")->click();
        EXPECT_EQ(preview.currentPage(), 3);
        EXPECT_EQ(child<QLineEdit>(preview, "NumEdit1")->text(), QStringLiteral("3"));
        child<QToolButton>(preview, "SpeedButton4")->click();
        EXPECT_EQ(preview.currentPage(), 2);
        typePage(preview, QStringLiteral("9"));
        EXPECT_EQ(preview.currentPage(), 3); // past the end: the last page

        auto* box = child<QLineEdit>(preview, "NumEdit1");
        // Ctrl+Home and Ctrl+End in the page box jump to the first and the last page.
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(preview.currentPage(), 1);
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(preview.currentPage(), 3);
        preview.grab().save(file(QStringLiteral("preview.png")));
        // B_Sair closes the window as rejected. dialog.result() passes that on to Execute.
        child<QPushButton>(preview, "B_Sair")->click();
        return dialog.result();
    });
    EXPECT_EQ(preview.Execute(r), int(QDialog::Rejected));
    EXPECT_TRUE(ran);
}

TEST_F(PreviewTest, PageDownWalksThroughThePagesAndStaysOnTheLast)
{
    Report r;
    buildReport(r);
    TF_Preview preview(nullptr, [&](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* box = child<QLineEdit>(preview, "NumEdit1");
        box->setFocus();
        // The 200-press cap keeps the loop from running forever if PageDown stops advancing. The
        // assertion after it then fails instead.
        for (int i = 0; i < 200 && preview.currentPage() < 3; ++i)
            QTest::keyClick(box, Qt::Key_PageDown);
        EXPECT_EQ(preview.currentPage(), 3);
        // Extra presses past the last page must leave both the current page and the box at 3.
        for (int i = 0; i < 50; ++i)
            QTest::keyClick(box, Qt::Key_PageDown);
        EXPECT_EQ(preview.currentPage(), 3);
        EXPECT_EQ(box->text(), QStringLiteral("3"));
        for (int i = 0; i < 200 && preview.currentPage() > 2; ++i)
            QTest::keyClick(box, Qt::Key_PageUp);
        EXPECT_EQ(preview.currentPage(), 2);
        return int(QDialog::Rejected);
    });
    preview.Execute(r);
}

TEST_F(PreviewTest, ZoomBoxMenuAndHintsAreThoseOfTheOldWindow)
{
    Report r;
    buildReport(r);
    TF_Preview preview(nullptr, [&](QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        // Waits for activation, not just exposure, because the focus check below needs an active
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* zoom = child<QComboBox>(preview, "ComboZoom");
        QStringList entries;
        for (int i = 0; i < zoom->count(); ++i)
            entries << zoom->itemText(i);
        EXPECT_EQ(entries, (QStringList{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                                        "50%", "75%", "100%", "150%"}));
        // ZoomChange takes an index into the list above. After a change, focus must return to the
        // page box.
        preview.ZoomChange(1);
        preview.ZoomChange(7);
        EXPECT_TRUE(child<QLineEdit>(preview, "NumEdit1")->hasFocus());
        QStringList menu;
        // Each action becomes "text|shortcut" for comparison.
        for (QAction* a : child<QMenu>(preview, "PopupMenu1")->actions())
            menu << a->text() + QLatin1Char('|') + a->shortcut().toString();
        EXPECT_EQ(menu, (QStringList{"Imprime|Ctrl+P", "Ir para página ...|Ctrl+G", "Zoom|Ctrl+Z", "Sair|Esc"}));
        EXPECT_EQ(child<QPushButton>(preview, "B_Sair")->text(), QStringLiteral("&Sair"));
        EXPECT_EQ(child<QPushButton>(preview, "B_Sair")->toolTip(), QStringLiteral("Fechar a janela"));
        EXPECT_EQ(child<QPushButton>(preview, "B_Imprime")->text(), QStringLiteral("&Imprime"));
        EXPECT_EQ(child<QPushButton>(preview, "B_Imprime")->toolTip(), QStringLiteral("Imprimir o relatório"));
        EXPECT_EQ(child<QToolButton>(preview, "SpeedButton3")->toolTip(), QStringLiteral("Primeira página"));
        EXPECT_EQ(child<QToolButton>(preview, "SpeedButton4")->toolTip(), QStringLiteral("Página anterior"));
        EXPECT_EQ(child<QToolButton>(preview, "SpeedButton5")->toolTip(), QStringLiteral("Próxima página"));
        EXPECT_EQ(child<QToolButton>(preview, "SpeedButton6")->toolTip(), QStringLiteral("Última página"));
        EXPECT_EQ(child<QLineEdit>(preview, "NumEdit1")->toolTip(), QStringLiteral("Ir para a página ..."));
        preview.grab().save(file(QStringLiteral("preview-zoom.png")));
        return int(QDialog::Rejected);
    });
    preview.Execute(r);
}

TEST_F(PreviewTest, PrintAndSaveRunTheirDialogsAndWriteTheReport)
{
    Report r;
    buildReport(r);
    const QString printed = file(QStringLiteral("preview-print.pdf"));
    const QString saved = file(QStringLiteral("preview-save.pdf"));
    QStringList seen;
    TF_Preview preview(nullptr, [&](QDialog& dialog) {
        // The same runner receives every dialog: the preview first, then the print and file
        // dialogs its buttons open. qobject_cast tells them apart.
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
            seen << QStringLiteral("print");
            // Sends the chosen printer's output to a PDF file so pdfinfo can count the printed
            // pages.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(printed);
            return int(QDialog::Accepted);
        }
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            seen << QStringLiteral("save");
            EXPECT_EQ(files->defaultSuffix(), QStringLiteral("pdf"));
            EXPECT_EQ(files->nameFilters().value(0), QStringLiteral("Arquivo PDF (*.pdf)"));
            files->selectFile(saved);
            return int(QDialog::Accepted);
        }
        seen << QStringLiteral("preview");
        // Both clicks happen while the preview is running, so "seen" must read preview, print,
        // save in that order.
        child<QPushButton>(dialog, "B_Imprime")->click();
        child<QPushButton>(dialog, "B_SalvaPDF")->click();
        return int(QDialog::Rejected);
    });
    preview.Execute(r);
    EXPECT_EQ(seen, (QStringList{"preview", "print", "save"}));
    EXPECT_EQ(pdfInfo(printed).pages, 3);
    const auto info = pdfInfo(saved);
    EXPECT_EQ(info.pages, 3);
    EXPECT_EQ(info.title, QStringLiteral("Programação Produção"));
    EXPECT_TRUE(pdfText(saved, 2).contains(QStringLiteral("Página: 2 de 3")));
}

TEST_F(PreviewTest, AFailedSaveIsReportedAndTheWindowStays)
{
    Report r;
    buildReport(r);
    QStringList errors;
    TF_Preview preview(nullptr, [&](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->selectFile(file(QStringLiteral("no/such/folder/x.pdf")));
            return int(QDialog::Accepted);
        }
        // The failed save returns control to the runner, which goes on to its own return. That is
        // how the window staying open shows up here.
        child<QPushButton>(dialog, "B_SalvaPDF")->click();
        return int(QDialog::Rejected);
    });
    // The handler collects the message instead of showing it. One failed save must yield exactly
    // one message.
    preview.setErrorHandler([&](const QString& text) { errors << text; });
    preview.Execute(r);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
}

} // namespace

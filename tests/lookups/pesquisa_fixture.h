#pragma once

// What the search tests share: the module loaded with its search dialog on
// a planner's session, products and orders made for the case, and the
// user's gestures on a dialog.
#include "framework/dbgrid.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "lookups/C_PesquisaMultiplaSelecao5.h"
#include "module/library.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/fixture.h"
#include "tests/support/qt_print.h"
#include "tests/support/testdb.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korva::test {

class SessaoPesquisa : public ::testing::Test {
protected:
    void SetUp() override
    {
        korva::lookups::instalaPesquisaGlobal();
        korva::module::dbSync(host.get());
    }
    void TearDown() override { korva::module::libExit(); }

    // Products with these descriptions (an empty one is null), their codes
    // in order; produtos() lists exactly them.
    std::vector<std::string> criaProdutos(const std::vector<std::string>& descricoes)
    {
        std::vector<std::string> codigos;
        for (const std::string& d : descricoes) {
            const double id = fixture.product(d);
            if (d.empty())
                exec(admin.get(), "update korva_ven.produto set descricao = null where sequencial_produto = $1", {num(id)});
            codigos.push_back(num(id));
        }
        params[QStringLiteral("DE")] = QString::fromStdString(codigos.front());
        params[QStringLiteral("ATE")] = QString::fromStdString(codigos.back());
        return codigos;
    }
    static QString produtos()
    {
        return QStringLiteral("select codigo_produto \"Código\", descricao \"Descrição\" from korva_ven.produto\n"
                              " where sequencial_produto between :DE and :ATE");
    }

    PgConnPtr admin = TestDatabase::instance().connect();
    PgConnPtr host = TestDatabase::instance().connect(TestDatabase::planner());
    Fixture fixture{admin.get()};
    korva::db::Params params;
};

// Text typed key by key; accented letters too, which QTest's keyClicks
// takes for ASCII only.
inline void digita(QWidget* campo, const QString& texto)
{
    for (const QChar letra : texto)
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(letra), Qt::NoModifier);
}

// The word typed into the search panel and Enter pressed in it.
inline void procura(korva::lookups::PesquisaDialog& dialogo, const QString& palavra)
{
    dialogo.Word_Search->clear();
    digita(dialogo.Word_Search, palavra);
    QTest::keyClick(dialogo.Word_Search, Qt::Key_Return);
}

// The texts of one grid column, row by row, as the user reads them.
inline QStringList coluna(const korva::lookups::PesquisaDialog& dialogo, int c)
{
    QStringList textos;
    const QAbstractItemModel* model = dialogo.DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r)
        textos << model->index(r, c).data().toString();
    return textos;
}

// A click on the title of a grid column.
inline void clicaTitulo(korva::lookups::PesquisaDialog& dialogo, int c)
{
    QHeaderView* header = dialogo.DBGrid1->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + 4, header->height() / 2));
}

// A click on a grid row, with the keyboard modifiers of a selection.
inline void clicaLinha(korva::lookups::PesquisaDialog& dialogo, int linha, Qt::KeyboardModifiers teclas = {})
{
    QTableView* grade = dialogo.DBGrid1;
    const QRect celula = grade->visualRect(grade->model()->index(linha, 1));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, teclas, celula.center());
}

} // namespace korva::test

#pragma once

#include "lookups/pesquisa_dialog.h"

#include <QStringList>

#include <optional>

class QToolButton;

// The search dialog that chooses several rows at once (several slaughter
// lots, several terminals): the caller builds one for a search and lets it
// go afterwards.
enum pgStyleMultiplaSelecao { pgSingleMultiplaSelecao, pgWordSearchMultiplaSelecao };

class TF_PesquisaMultiplaSelecao5 : public korva::lookups::PesquisaDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaMultiplaSelecao5(
        korva::lookups::PesquisaQuery::Conexao conexao = korva::lookups::conexaoSessao, QWidget* parent = nullptr);

    korva::lookups::PesquisaQuery& QueryConsulta;
    QToolButton* B_SelecionarTudo;

    // As TF_PesquisaGlobal5::Open, but the result is one text per selected
    // row (column ResultField, nulls as empty texts), in the list's order;
    // an empty list when OK found nothing selected; no list on cancel.
    std::optional<QStringList> Open(const QString& query, int ResultField, int DefaultField, int DefaultOperator,
                                    pgStyleMultiplaSelecao Style, const QString& OrderField,
                                    const korva::db::Params& params = {});

public slots:
    // Selects every row of the list, reading first what has not arrived.
    void B_SelecionarTudoClick();

protected:
    void linhaUnica() override;
    void antesDaPesquisa() override;
    bool selecionaLinhaAtual() const override { return false; }

private:
    QString texto(int linha, int coluna) const;
};

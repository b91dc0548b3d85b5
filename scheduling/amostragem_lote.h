#pragma once

#include "db/connection.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Sample boxes of the separation lots, chosen when an order's production is
// closed: the pre-labels of the order's pre-weighed products whose sales
// order goes to a slaughter destination that collects samples per lot.
namespace korva::scheduling {

// One pre-label as the sampling walk sees it, with the collection rules of
// its destination and the weight limit of its lot.
struct EtiquetaAmostragem {
    double idPreEtiqueta = 0;
    double idLoteSeparacao = 0;
    std::optional<double> pesoLimiteLote;   // PESO_LIMITE_LOTE; null: the lot has no limit
    bool coletaPrimeira = false;            // COLETA_PRIMEIRA_CAIXA_LOTE = 1
    bool coletaAleatoria = false;           // COLETA_ALEATORIA_CAIXA_LOTE = 1
    bool coletaUltima = false;              // COLETA_ULTIMA_CAIXA_LOTE = 1
    double qtdeCaixaColeta = 0;             // QTDE_CAIXA_COLETA_LOTE (null read 0)
    double pesoLiquido = 0;                 // PESO_LIQUIDO (null read 0)
    bool amostra = false;                   // AMOSTRA = "S"
    std::optional<double> sequenciaEtiqueta;
    std::optional<double> ultimaEtiquetaLote;
};

// What the walk decided: the labels that become samples and the labels whose
// ULTIMA_ETIQUETA_LOTE is set to 1, each in walk order.
struct AmostragemLote {
    std::vector<double> novasAmostras;
    std::vector<double> ultimaEtiqueta;
};

// To the nearest whole number, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4): the weights the lot limit is compared with.
double arredondaPar(double valor);

// The walk over the pre-labels, given in lot and label sequence order. Per
// lot it keeps the running net weight W (each label's weight rounded) and the
// number N of sample boxes; a label not yet a sample becomes one when it is
// the lot's first box (sequence 1) and the destination collects the first
// box, when it is the lot's last box and the destination collects the last
// one, or when the destination collects random boxes and W reached the
// threshold: step S = limit / (U + F + Q - 1) rounded, T = S while
// N - F + 1 <= 1, else (N - F + 1) * S. A divisor below 1 counts as 1 (one
// random box and nothing else would divide by zero); a lot without a limit,
// or whose step rounds to nothing, gets no random box, instead of every box.
AmostragemLote percorreAmostragemLote(const std::vector<EtiquetaAmostragem>& etiquetas);

// "ATENÇÃO! Operação não permitida! Coleta de Amostras pendentes, verifique o cadastro de Lotes de Separação"
QString mensagemAmostrasPendentes();

// The lot sampling of order idTabelaPcp before its production is closed:
// reads the order's pre-labels (Q_ValidaDestinoPreEtiqueta), walks them,
// marks the new samples (automatic, separated now by the database user,
// set by the closing) and the lots' last labels, then rereads them, records
// the order's separation lots under key 11 of the IN-clause list of the
// session and judges them: a sample not yet collected shows
// mensagemAmostrasPendentes() once through erro (an error dialog with OK
// when erro is empty) and puts its lot into situation "I"; the other lots
// become "A" (unless already "I"), or all of them "F" when nothing is
// pending. True when the closing may go on.
//
// The marks and the lot situations stay whatever becomes of the closing:
// they are written through autonoma, a second connection of the same user in
// autocommit, because the session may be inside the caller's transaction,
// where they must not wait for (nor be lost with) its end. Reading and the
// key-11 list use sessao. The statements do not grow with the labels: two
// reads and the list on sessao, at most three writes on autonoma.
bool ValidaAmostrasLote(korva::db::Connection& sessao, korva::db::Connection& autonoma, double idTabelaPcp,
                        const std::function<void(const QString&)>& erro = {});

} // namespace korva::scheduling

/*
 * Times the webhook sent when a deboning order closes and the building of that order's
 * production-order document, with a local receiver process taking the requests. It picks the
 * order, starts the receiver, waits for its port file, and points integration 1's URL and resource
 * 1 at it through the admin connection. Both measurements then run on the host session, after
 * which resource 1 is renamed and the receiver killed.
 */
#include "bench/webhooks.h"

#include "integration/ordem_producao.h"
#include "integration/webhooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace korva::bench {

std::vector<ResultadoAcao> medeWebhooks(PGconn* host, PGconn* admin, const QString& conninfo, int repeticoes)
{
    ResultadoAcao envio{QStringLiteral("Webhook of a closing: the order with most products sent and logged"), {}, {}, {}};
    ResultadoAcao documento{QStringLiteral("Its production-order document built (integration connection)"), {}, {}, {}};
    // The deboning order whose document lists most products: the one with
    // most products in its entry lots.
    const std::string ordem = valor(host, "select le.id_tabela_pcp::text from korva_pcp.lote_entrada le"
                                          " join korva_pcp.tabela_pcp t on t.id_tabela_pcp = le.id_tabela_pcp"
                                          " join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao"
                                          " where l.tipo_processo = 'D' and t.operacao = 'P'"
                                          " group by le.id_tabela_pcp"
                                          " order by count(distinct le.sequencial_produto) desc, 1 limit 1");
    if (ordem.empty()) {
        envio.mensagens << QStringLiteral("no deboning order with entry lots");
        return {envio};
    }

    QTemporaryDir pasta;
    QProcess receptor;
    const QString portaTxt = pasta.filePath(QStringLiteral("porta.txt"));
    receptor.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korva-webhook-receiver")),
                   {QStringLiteral("--records"), pasta.filePath(QStringLiteral("recebidos.jsonl")),
                    QStringLiteral("--port-file"), portaTxt});
    // Waits at most 100 × 50 ms, that is five seconds, for the receiver to write the port it
    // listens on.
    for (int i = 0; i < 100 && !QFile::exists(portaTxt); ++i)
        QThread::msleep(50);
    QFile arquivo(portaTxt);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        envio.mensagens << QStringLiteral("the webhook receiver did not start");
        return {envio};
    }
    // The file's contents, trimmed, are used as the port in the local base URL.
    const std::string base = "http://127.0.0.1:" + arquivo.readAll().trimmed().toStdString();
    valor(admin, "update korva_mat.integracao_api set url = $1 where id_integracao_api = 1", {base + "/webhooks"});
    valor(admin, "update korva_mat.integracao_recurso set nome_recurso = 'OrdemProducao' where id_integracao_recurso = 1");

    // Adopts the host connection, so its statistics can be reset and read around each send.
    auto sessao = db::Connection::adopt(host);
    integration::ParametrosConexao parametros{conninfo.toStdString(), 1, {}};
    std::vector<double> tEnvio, tDocumento;
    for (int i = 0; i < repeticoes; ++i) {
        sessao->resetStats();
        tEnvio.push_back(cronometra([&] {
            try {
                // A failing send records the exception's text as a message, and its time is still
                // kept as a sample.
                integration::EnviaWebhooks(*sessao, parametros, ordem, "I", "P");
            } catch (const std::exception& e) {
                envio.mensagens << QString::fromStdString(e.what());
            }
        }));
        envio.sessao = sessao->stats();
    }
    // The document is built on the integration connection that TConexao provides, and that
    // connection's statistics are read around each build.
    integration::TConexao conexao(*sessao, parametros);
    int produtos = 0;
    for (int i = 0; i < repeticoes; ++i) {
        conexao.Conexao().resetStats();
        tDocumento.push_back(cronometra([&] {
            auto d = integration::documentoOrdemProducao(conexao.Conexao(), ordem, "insert").value();
            // Keeps the product count of the last build, or 0 when the document's data has no
            // products key.
            produtos = d["dados"].contains("produtos") ? static_cast<int>(d["dados"]["produtos"].size()) : 0;
        }));
        documento.sessao = conexao.Conexao().stats();
    }
    // Renames resource 1 once both measurements are done and before the receiver is killed.
    valor(admin, "update korva_mat.integracao_recurso set nome_recurso = 'OrdemProducao (desligado)'"
                 " where id_integracao_recurso = 1");
    receptor.kill();
    receptor.waitForFinished();

    // The order and product count are added to the names only after all repetitions have run.
    envio.nome += QStringLiteral(" (order %1)").arg(QString::fromStdString(ordem));
    documento.nome += QStringLiteral(", %1 products").arg(produtos);
    envio.tempo = resume(tEnvio);
    documento.tempo = resume(tDocumento);
    return {envio, documento};
}

} // namespace korva::bench

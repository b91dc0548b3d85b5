// Starts the webhook receiver as a process of its own for one case and reads
// back what it was sent.
#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

struct PedidoRecebido {
    std::string metodo;
    std::string alvo;
    std::string versao;
    std::vector<std::pair<std::string, std::string>> cabecalhos;
    std::string corpo;

    // The value of a header by its name, case-insensitive; empty when absent.
    std::string cabecalho(const std::string& nome) const;
    int quantos(const std::string& nome) const;
};

class Receptor {
public:
    // Answers are taken in turn, the last one repeated.
    // With tls, it answers over TLS with a self-signed certificate for
    // 127.0.0.1, kept in certificado().
    explicit Receptor(const nlohmann::json& respostas, bool tls = false);
    ~Receptor();
    Receptor(const Receptor&) = delete;
    Receptor& operator=(const Receptor&) = delete;

    int porta() const { return porta_; }
    std::string base() const;
    std::vector<PedidoRecebido> pedidos() const;
    std::string certificado() const;

private:
    QTemporaryDir pasta_;
    QProcess processo_;
    int porta_ = 0;
    bool tls_ = false;
};

// A port on 127.0.0.1 where nothing listens.
int portaFechada();

// The credentials proof alone, for the shell tests that run it against a
// cluster of their own:
//
//   prova_login SESSAO USUARIO < senha
//
// SESSAO is the connection string of the session whose server is asked;
// the password comes on standard input, so it shows in no process list.
// Prints "provou" or "recusou"; 2 when the session cannot be opened.
#include "db/connection.h"
#include "framework/login.h"

#include <QString>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "uso: prova_login SESSAO USUARIO < senha\n";
        return 2;
    }
    std::string senha;
    std::getline(std::cin, senha);
    try {
        auto sessao = korva::db::Connection::open(argv[1]);
        const bool provou = korva::framework::provaCredenciais(*sessao, QString::fromUtf8(argv[2]),
                                                               QString::fromStdString(senha));
        std::cout << (provou ? "provou" : "recusou") << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "prova_login: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
